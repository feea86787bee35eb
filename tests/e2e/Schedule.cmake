# Read by ctest after it has listed the end-to-end tests: the order of a fresh build. ctest starts
# the tests that took longest in its last run first, and without a last run (a fresh clone) those
# whose COST is highest; each lane's tests have a COST of their own, and the roads named here,
# far longer than the others of their lane, a higher one, so that none of them starts last and
# runs on alone. A name that is no longer a test is passed over.
set_tests_properties(LobbyRoad.AStartWaitingForAPlayerWhoNeverComesGivesUpAndStartsAgainWithoutIt PROPERTIES COST 160)
set_tests_properties(LobbyRoad.AHostAndTwoGuestsMeetInTheLobbyAndPlayTheSameBattleToItsEnd PROPERTIES COST 100)
set_tests_properties(LobbyRoad.AGuestStoppedJustAfterItJoinsTheSessionPlaysTheBattleWithTheHost PROPERTIES COST 100)
set_tests_properties(QuickBattleRoad.ATimeLimitEndsTheBattleOnItsLabelledResults PROPERTIES COST 110)
set_tests_properties(AIBattleEnd.TenSeedsEndByThemselvesAndBetweenThemAdoptEveryGroupType PROPERTIES COST 105)
# The watchdog's patience with a game that spins, then its stacks; and a save whose reader loops,
# which fails at two minutes of the clock.
set_tests_properties(RoadWatchRoad.AGameThatSpinsIsEndedWithItsStacks PROPERTIES COST 150)
set_tests_properties(SaveLoadRoad.ASaveWhoseReaderNeverAnswersFailsAtTheLimitAndKeepsTheOldGame PROPERTIES COST 140)
# Its battle waits for the guest that begins 25 seconds late, then plays its minute.
set_tests_properties(NetworkRoad.AHostThatLeavesWhileAGuestLoadsLeavesItTheBattle PROPERTIES COST 100)
# Their battles wait a host's patience (and the spell boxes' minute) for a guest that never begins,
# then play their minute.
set_tests_properties(NetworkRoad.AHostKilledAsItLoadsLeavesItsBattleToTheGuestsThatHadItsStart PROPERTIES COST 170)
set_tests_properties(NetworkRoad.AGuestLeftAloneOnPurposeAfterItsHostWasKilledPlaysOn PROPERTIES COST 120)
# The network roads that end before their battle's minute is over.
set_tests_properties(
  NetworkRoad.AGuestThatEscapesTheLoadScreenLeavesTheHostToPlayOn NetworkRoad.AGuestCannotStopTheBattleClock
  NetworkRoad.AGuestCannotOrderTheHostsWizard NetworkRoad.AHostileGuestLeavesTheOthersTheirBattle
  NetworkRoad.AStrangerOfTheHostsNameLeavesTheHostItsPlace NetworkRoad.AHostWhoseGuestLeftTheSetUpStartsNoBattleAlone
  NetworkRoad.AGuestReadyBeforeItsPlaceCameIsReadyOnceItComes NetworkRoad.APlayerComingAtTheStartIsToldToLeaveAndTheOthersPlay
  PROPERTIES COST 40)
