#include "screen/key_capture.h"

#include <array>
#include <optional>
#include <string_view>

namespace bldosrt {
namespace {

constexpr int kSpace = 57;
constexpr int kBackspace = 14;
constexpr int kTab = 15;
constexpr int kEnter = 28;
constexpr int kF11 = 87;
constexpr int kF12 = 88;

// Gives `first` and the codes after it to the characters of `row`, one each.
constexpr void AssignRow(std::array<int, 128>& table, std::string_view row, int first) {
  for (char c : row) table[static_cast<unsigned char>(c)] = first++;
}

constexpr std::array<int, 128> MakeCharacterTable() {
  std::array<int, 128> table{};
  // The rows of a US keyboard, unshifted and shifted.
  AssignRow(table, "1234567890-=", 2);
  AssignRow(table, "!@#$%^&*()_+", 2);
  AssignRow(table, "qwertyuiop[]", 16);
  AssignRow(table, "QWERTYUIOP{}", 16);
  AssignRow(table, "asdfghjkl;'`", 30);
  AssignRow(table, "ASDFGHJKL:\"~", 30);
  AssignRow(table, "\\zxcvbnm,./", 43);
  AssignRow(table, "|ZXCVBNM<>?", 43);
  for (int control = 1; control < 32; ++control) table[control] = make_code::kCtrl;
  table[dos_key::kBackspace] = kBackspace;
  table[dos_key::kTab] = kTab;
  table[dos_key::kEnter] = kEnter;
  table[dos_key::kEsc] = make_code::kEsc;
  table[' '] = kSpace;
  return table;
}

constexpr std::array<int, 128> kCharacterMakeCodes = MakeCharacterTable();
static_assert(kCharacterMakeCodes['q'] == 16 && kCharacterMakeCodes['~'] == 41);
static_assert(kCharacterMakeCodes['/'] == 53 && kCharacterMakeCodes['?'] == 53);

// Reads and drops the keys that are waiting. With `stop_at_esc` an Esc ends the dropping and the
// result is true.
bool DropWaitingKeys(Crt& crt, bool stop_at_esc) {
  while (crt.KeyWaiting()) {
    const int key = crt.ReadKey();
    if (key == dos_key::kExtended) {
      crt.ReadKey();
    } else if (key == dos_key::kEsc && stop_at_esc) {
      return true;
    }
  }
  return false;
}

// While the box waits, every key is a key: Ctrl+C binds Ctrl as Ctrl+A does, instead of ending
// the run. The terminal's own handling of those keys comes back on every way out.
class EveryKeyTaken {
 public:
  explicit EveryKeyTaken(Crt& crt) : crt_(crt) { crt_.TakeEveryKey(true); }
  ~EveryKeyTaken() { crt_.TakeEveryKey(false); }
  EveryKeyTaken(const EveryKeyTaken&) = delete;
  EveryKeyTaken& operator=(const EveryKeyTaken&) = delete;

 private:
  Crt& crt_;
};

// The terminal's own make code of the key when it knows one, else the key behind the DOS key.
int ReadMakeCode(Crt& crt) {
  if (const std::optional<int> code = crt.ReadMakeCode()) return *code;
  const int key = crt.ReadKey();
  if (key == dos_key::kExtended) return MakeCodeOfExtendedKey(crt.ReadKey());
  return MakeCodeOfCharacter(key);
}

}  // namespace

int MakeCodeOfCharacter(int character) {
  if (character < 0 || character >= static_cast<int>(kCharacterMakeCodes.size())) return make_code::kNone;
  return kCharacterMakeCodes[static_cast<std::size_t>(character)];
}

int MakeCodeOfExtendedKey(int scan_code) {
  // The function keys F1 to F10 and the cursor block have the same code in both.
  if (scan_code >= dos_key::kF1 && scan_code <= dos_key::kF10) return scan_code;
  if (scan_code >= dos_key::kHome && scan_code <= dos_key::kDel) return scan_code;
  if (scan_code == dos_key::kF11) return kF11;
  if (scan_code == dos_key::kF12) return kF12;
  return make_code::kNone;
}

int CaptureMakeCode(Crt& crt) {
  const EveryKeyTaken every_key(crt);
  int code = make_code::kEsc;
  if (!DropWaitingKeys(crt, true)) code = ReadMakeCode(crt);
  DropWaitingKeys(crt, false);
  return code;
}

}  // namespace bldosrt
