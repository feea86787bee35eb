// The script file writer.
#include "forge/ScriptWriter.h"

#include <stdexcept>

namespace forge {

// Int, Flag, Text and Keyword all pass through here, so each of them gets this duplicate check;
// the scan is linear over the keys so far, and the returned reference lets calls chain.
ScriptEventKeys& ScriptEventKeys::Add(std::string_view key, std::string_view value) {
  // The reader takes a key's first value: a second one would be written and never read.
  for (const auto& [given, unused] : keys_)
    if (given == key) throw std::invalid_argument("script key given twice: " + std::string(key));
  keys_.emplace_back(key, value);
  return *this;
}

// Add refuses repeats, so the first match found is the only one.
std::string ScriptEventKeys::Value(std::string_view key) const {
  for (const auto& [k, value] : keys_)
    if (k == key) return value;
  return "";
}

ScriptEventKeys& ScriptEventKeys::Int(std::string_view key, int value) { return Add(key, std::to_string(value)); }

ScriptEventKeys& ScriptEventKeys::Flag(std::string_view key) { return Add(key, "True"); }

ScriptEventKeys& ScriptEventKeys::Text(std::string_view key, std::string_view value) {
  // The reader cuts every value at ';', and names and texts at their field's size.
  const size_t limit = key == "Speech" || key == "ExperienceText" ? 255 : 31;
  if (value.find(';') != std::string_view::npos || value.size() > limit)
    throw std::invalid_argument("script value does not fit: " + std::string(value));
  return Add(key, value);
}

ScriptEventKeys& ScriptEventKeys::Keyword(std::string_view key, script_keywords::List list, int value) {
  const char* word = script_keywords::WordOf(list, value);
  if (!word) throw std::invalid_argument("no keyword for " + std::string(key));
  return Add(key, word);
}

// The event type is looked up before anything is appended, so a bad type throws with the text
// unchanged; the given keys follow Valid and EventType in their given order.
void ScriptEventKeys::WriteTo(IniText& ini) const {
  const char* type = script_keywords::WordOf(script_keywords::kEventType, type_);
  if (!type) throw std::invalid_argument("no event type " + std::to_string(type_));
  ini.Section("EVENT_" + std::to_string(section_)).Key("Valid", "True").Key("EventType", type);
  for (const auto& [key, value] : keys_) ini.Key(key, value);
}

// Sections are written in vector order under each event's own number, with no renumbering.
std::string ScriptFileText(std::string_view comment, const std::vector<ScriptEventKeys>& events) {
  IniText ini;
  ini.Comment(comment);
  for (const ScriptEventKeys& event : events) event.WriteTo(ini);
  return ini.Text();
}

}  // namespace forge
