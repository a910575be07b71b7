/*
 * Looks up the name under which a key is written into a bind command, given its make code. The
 * table is built at compile time, so the assertions below stop the build when a checked name slips
 * to another code.
 */
#include "screen/key_name_table.h"

namespace bldosrt {
namespace {

constexpr std::array<std::string_view, 128> MakeKeyNameTable() {
  std::array<std::string_view, 128> table{};
  // A name's position is its make code, so adding or dropping an entry shifts all that follow.
  // Keys may share a name: codes 42 and 54 both give "Shift".
  constexpr std::string_view kNames[] = {
      "",       "Esc",   "1",         "2",          "3",      "4",         "5",          "6",
      "7",      "8",     "9",         "0",          "-",      "=",         "BackSpace",  "Tab",
      "q",      "w",     "e",         "r",          "t",      "y",         "u",          "i",
      "o",      "p",     "[",         "]",          "Enter",  "Ctrl",      "a",          "s",
      "d",      "f",     "g",         "h",          "j",      "k",         "l",          "SEMICOLON",
      "'",      "",      "Shift",     "\\",         "z",      "x",         "c",          "v",
      "b",      "n",     "m",         ",",          ".",      "/",         "Shift",      "*",
      "Alt",    "Space", "CapsLock",  "F1",         "F2",     "F3",        "F4",         "F5",
      "F6",     "F7",    "F8",        "F9",         "F10",    "NumLock",   "ScrolLock",  "Home",
      "UpArrow", "PgUp", "-",         "LeftArrow",  "5",      "RightArrow", "+",         "End",
      "DownArrow", "PgDn", "Ins",     "Del",        "",       "",          "\\",         "F11",
      "F12",
  };
  // Codes 89 to 127 are not reached here and keep the empty names of `table{}`.
  for (std::size_t code = 0; code < std::size(kNames); ++code) table[code] = kNames[code];
  return table;
}

constexpr std::array<std::string_view, 128> kKeyNames = MakeKeyNameTable();
static_assert(kKeyNames[1] == "Esc" && kKeyNames[28] == "Enter" && kKeyNames[57] == "Space");
static_assert(kKeyNames[59] == "F1" && kKeyNames[83] == "Del" && kKeyNames[86] == "\\");
static_assert(kKeyNames[88] == "F12" && kKeyNames[89].empty());
static_assert(kKeyNames[39] == "SEMICOLON" && kKeyNames[41].empty() && kKeyNames[70] == "ScrolLock");

}  // namespace

const std::array<std::string_view, 128> KeyNameTable = kKeyNames;

std::string_view KeyName(int make_code) {
  // Rejects a negative code before the cast would turn it into a huge index. The names are views
  // of string literals, so callers may keep them.
  if (make_code < 0 || make_code >= static_cast<int>(KeyNameTable.size())) return {};
  return KeyNameTable[static_cast<std::size_t>(make_code)];
}

}  // namespace bldosrt
