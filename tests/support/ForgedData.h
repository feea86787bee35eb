#pragma once
// The forged data as the tests share it: one folder the forge wrote, which no test writes to,
// and per test a folder that holds it at a small part of a whole copy's cost. Each test folder
// has real folders of its own, its own copy of every file the game or a test may write, and a
// hard link to the forged file for everything else (pictures, sprites, sounds, music, maps): a
// run of many tests writes the small files again and again, not the whole data. A test that
// writes a linked file (or changes its permissions) writes the forged one: the check after the
// tests (cmake/CheckForgedData.cmake) names it.

#include <filesystem>
#include <string>

namespace testing_support {

// The folder the build forged the game's data into (or took from another build).
std::string ForgedDataDir();

// Whether a test folder holds a copy of its own of this forged file (a path relative to the
// data folder): the files the game writes back (its settings, the screen layouts it completes,
// its learning store and saved games), the text files the tests rewrite to set up a case, and
// the files at the top. All of them are small; every other file is read and never written.
bool MayBeWritten(const std::filesystem::path& relative);

// Makes the folder hold the forged data and nothing else (what it held is removed): a copy of
// each file that may be written, a hard link to every other file (a copy where the folder's
// file system cannot link to the forged folder). `forged` is the folder the forge wrote.
void PlaceForgedData(const std::string& folder, const std::string& forged = ForgedDataDir());

}  // namespace testing_support
