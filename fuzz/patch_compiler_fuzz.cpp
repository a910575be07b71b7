// libFuzzer harness for CompilePatches: the input is patch text (a byte 0x01 starts the next
// patch, so that items can run from one patch into the next) compiled onto a fixed base program
// with the names that patches usually use. A compilation ends in a numbered compile error (or
// the nesting message), never in a crash; it leaves no work file behind; and a program that it
// writes is one an engine can run: every statement of the patches names globals that exist, and
// every jump and function lands on a statement.
//
// fuzz/patch_compiler.dict holds the dialect's keywords and operators (-dict=).
#include <cstdlib>
#include <filesystem>

#include "compiler/compile_patches.h"
#include "compiler/qc_codes.h"
#include "fuzz/fuzz_support.h"
#include "support/progs_builder.h"

namespace {

using namespace bldosrt;

constexpr char kPatchSeparator = '\x01';
constexpr std::size_t kMaxPatches = 8;

const test::Bytes& BaseProgram() {
  static const test::Bytes base = [] {
    test::ProgsBuilder base;
    base.Global("self", qc_type::kEntity);
    base.Global("other", qc_type::kEntity);
    base.Global("world", qc_type::kEntity);
    base.Global("time", qc_type::kFloat);
    base.Global("mapname", qc_type::kString);
    base.Global("v_forward", qc_type::kVector, {0, 0, 0});
    base.Field("health", qc_type::kFloat);
    base.Field("origin", qc_type::kVector);
    base.Field("think", qc_type::kFunction);
    base.Field("classname", qc_type::kString);
    base.Field("enemy", qc_type::kEntity);
    base.Field("impulse", qc_type::kFloat);
    base.Field("nextthink", qc_type::kFloat);
    base.Field("frame", qc_type::kFloat);
    base.Function("find", {1, 1, 1}, 18);
    base.Function("bprint", {1}, 23);
    base.Function("vlen", {3}, 12);
    base.Function("PlayerPreThink");
    base.Function("W_WeaponFrame");
    base.Function("T_Damage", {1, 1, 1, 1});
    return base.Build();
  }();
  return base;
}

PatchList SplitPatches(std::string_view text) {
  PatchList patches;
  while (patches.size() + 1 < kMaxPatches) {
    const std::size_t end = text.find(kPatchSeparator);
    if (end == std::string_view::npos) break;
    patches.push_back({"p" + std::to_string(patches.size() + 1), std::string(text.substr(0, end))});
    text.remove_prefix(end + 1);
  }
  patches.push_back({"p" + std::to_string(patches.size() + 1), std::string(text)});
  return patches;
}

bool IsJump(std::uint16_t op) { return op == opcode::OP_GOTO || op == opcode::OP_IF || op == opcode::OP_IFNOT; }

bool Lands(std::size_t from, std::int16_t step, std::size_t count) {
  const std::int64_t target = static_cast<std::int64_t>(from) + step;
  return target >= 0 && target < static_cast<std::int64_t>(count);
}

// The statements that the patches appended, and the functions they define, refer only to what
// the program holds.
void ExpectRunnable(const test::ProgsFile& program, std::size_t base_statements, std::size_t base_functions) {
  const std::size_t globals = program.globals.size();
  const std::size_t count = program.statements.size();
  for (std::size_t i = base_statements; i < count; ++i) {
    const test::Statement& s = program.statements[i];
    if (s.op == opcode::OP_GOTO) {
      if (!Lands(i, static_cast<std::int16_t>(s.a), count)) abort();
    } else if (IsJump(s.op)) {
      if (s.a >= globals || !Lands(i, static_cast<std::int16_t>(s.b), count)) abort();
    } else if (s.a >= globals || s.b >= globals || s.c >= globals) {
      abort();
    }
  }
  for (std::size_t f = base_functions; f < program.functions.size(); ++f) {
    const test::Function& function = program.functions[f];
    if (function.first_statement < 0 || static_cast<std::size_t>(function.first_statement) >= count) abort();
  }
  for (const test::Def& def : program.defs) {
    if (def.name >= program.strings.size()) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  test::WriteFile(fuzz::At("base.dat"), BaseProgram());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string output = fuzz::At("progs.dat");
  std::filesystem::remove(output);
  PatchList patches = SplitPatches(fuzz::AsText(data, size));
  std::vector<std::string> bindings;
  fuzz::Screen screen;
  ReadStream source;
  if (!source.Open(fuzz::At("base.dat"))) abort();
  const bool compiled =
      fuzz::RunToEnd([&] { CompilePatches(screen.Get(), patches, source, output, bindings, 100); });
  if (fuzz::WorkFilesLeft() || compiled != std::filesystem::exists(output)) abort();
  if (compiled) {
    static const test::ProgsFile base = test::ReadProgs(BaseProgram());
    ExpectRunnable(test::ReadProgs(test::ReadFile(output)), base.statements.size(), base.functions.size());
  }
  return 0;
}
