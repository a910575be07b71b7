// BL.BAT under wine's cmd.exe in the Windows sample, with the sample's stand-ins: the whole loop
// from the packages through the run-time to the rebuild and the launch, the exit line's own
// arguments, and the one line that stops it before anything runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "e2e_windows/wine_fixture.h"
#include "textures/texture_list_origin.h"

namespace bldosrt::test {
namespace {

std::string WineName(const std::string& host) {
  std::string name = "Z:" + host;
  for (char& c : name) c = c == '/' ? '\\' : c;
  return name;
}

// The map of castle as the run-time writes it, with one brush of one texture.
constexpr const char* kCastleMap =
    "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"gfx/Brimlock.wad\"\r\n{\r\n"
    "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) stone1 0 0 0 1 1\r\n( 0 0 64 ) ( 64 0 64 ) ( 0 64 64 ) stone1 0 0 0 1 1\r\n"
    "( 0 0 0 ) ( 64 0 0 ) ( 0 0 64 ) stone1 0 0 0 1 1\r\n( 0 64 0 ) ( 0 64 64 ) ( 64 64 0 ) stone1 0 0 0 1 1\r\n"
    "( 0 0 0 ) ( 0 0 64 ) ( 0 64 0 ) stone1 0 0 0 1 1\r\n( 64 0 0 ) ( 64 64 0 ) ( 64 0 64 ) stone1 0 0 0 1 1\r\n"
    "}\r\n}\r\n";

// The stand-in engine's line when BL.BAT launches castle.
constexpr const char* kCastleStarted = "quake (stand-in): would start -game BrlkExec +exec BrlkExec.cfg +map castle";

class WindowsBatch : public WineEndToEnd {
 protected:
  void SetUp() override {
    WineEndToEnd::SetUp();
    ASSERT_TRUE(MakeWindowsSample(sample_));
    // What the run-time leaves for the batch: the maps and textures of castle.
    MakeDirs(sample_ + "/quake/BrlkExec/maps");
    MakeDirs(sample_ + "/quake/BrlkExec/gfx");
    WriteFile(sample_ + "/quake/BrlkExec/maps/castle.map", kCastleMap);
    WriteFile(sample_ + "/quake/BrlkExec/gfx/Brimlock.wad", "WAD2");
  }
  BatchResult Batch(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"BL.BAT"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCmd(sample_, command);
  }
  std::string Tools() const { return WineName(sample_ + "/tools"); }
  // Enter at the run-time's "GO !", shown on the screen, and at its "Launch Quake": the run goes
  // through the rebuild and the launch to its end, with exit code 0.
  void GoAndLaunch() {
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Tmux().WaitForText("Enter  Launch Quake")) << Tmux().CaptureText();
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
    EXPECT_EQ(Program().ExitCode(), 0) << Program().Stderr();
  }
  // The qbsp stand-in of the ericw-tools kind: it warns of a WAD it cannot find and writes the BSP
  // with those texture slots empty.
  void UseQbspThatGoesOnWithoutTheWad() {
    std::filesystem::copy_file(WindowsBuild() + "/standins/qbsp_warns.exe", sample_ + "/tools/qbsp.exe",
                               std::filesystem::copy_options::overwrite_existing);
  }

  TempDir dir_;
  std::string sample_ = dir_ / "sample";
};

constexpr const char* kRebuildAndLaunch =
    "BL: rebuilding castle\n"
    "qbsp (stand-in): would compile castle.map into castle.bsp\n"
    "vis (stand-in): would compute what can be seen from where in castle.bsp\n"
    "light (stand-in): would light castle.bsp\n";

TEST_F(WindowsBatch, PlaysTheWholeLoopFromThePackageToTheLaunchAndMakesTheTextureList) {
  const std::string texture_list = ReadText(sample_ + "/BLDOSRT.TEX");
  std::filesystem::remove(sample_ + "/BLDOSRT.TEX");
  StartWine("cmd", {"/c", "BL.BAT", "castle"}, 80, 25, sample_);
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  // bldosrt-texture-list.exe made the list from the Quake directory before the run-time started:
  // the sample's list, then the record of the maps it was made from.
  const std::string made = ReadText(sample_ + "/BLDOSRT.TEX");
  EXPECT_EQ(made.substr(0, texture_list.size()), texture_list);
  const std::optional<TextureListOrigin> origin = RecordedOrigin(std::vector<std::uint8_t>(made.begin(), made.end()));
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->quake_directory, WineName(sample_ + "/quake"));
  ASSERT_NO_FATAL_FAILURE(GoAndLaunch());
  EXPECT_EQ(Program().Stderr(), "");
  // The run-time's line and the release of the locks when it fails, which BL.BAT wrote, and the
  // exit line, which the run-time appended.
  EXPECT_EQ(ReadText(sample_ + "/BLDOSRT~.BAT"),
            "@echo off\r\n\"" + WineName(sample_) + "\\bldosrt.exe\" castle\r\nif errorlevel 1 \"" + WineName(sample_) +
                "\\bldosrt-lookup.exe\" release %errorlevel%\r\nBL.BAT /b castle /q +map castle\r\n");
  const std::string shown = Tmux().CaptureText(true);
  for (const char* line :
       {"BL: rebuilding castle", "qbsp (stand-in): would compile castle.map into castle.bsp",
        "vis (stand-in): would compute what can be seen from where in castle.bsp",
        "light (stand-in): would light castle.bsp",
        kCastleStarted,
        "quake (stand-in): BrlkExec.cfg: bind          F5 \"impulse 102\""}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << " in:\n" << shown;
  }
  // The copy of the WAD beside the maps was there for qbsp only.
  EXPECT_FALSE(PathExists(sample_ + "/quake/BrlkExec/maps/gfx"));
}

// bldosrt.exe rewrites BL.BAT while cmd.exe runs it, and cmd.exe keeps BL.BAT open while the
// batches that it hands over to run; the exit line starts BL.BAT again, which reads the directory
// that the player gave.
TEST_F(WindowsBatch, TheAnswerToWhereIsQuakeIsWrittenBackAndTheRestOfTheLoopUsesIt) {
  const std::string sample_batch = ReadText(sample_ + "/BL.BAT");
  std::string batch = sample_batch;
  const std::string quake = WineName(sample_ + "/quake");
  const std::string setting = "set \"QUAKE=" + quake + "\"";
  batch.replace(batch.find(setting), setting.size(), "set QUAKE=Z:\\nowhere");
  WriteFile(sample_ + "/BL.BAT", batch);
  StartWine("cmd", {"/c", "BL.BAT", "castle"}, 80, 25, sample_);
  ASSERT_TRUE(Tmux().WaitForText("Enter directory :")) << Tmux().CaptureText();
  Tmux().SendText(quake);
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText() << Program().Stderr();
  ASSERT_NO_FATAL_FAILURE(GoAndLaunch());
  // The answer is the sample's own directory: BL.BAT is again byte for byte as the sample had it,
  // and neither BL.BAK nor the old BL.BAT is left beside it.
  EXPECT_EQ(ReadText(sample_ + "/BL.BAT"), sample_batch);
  for (const auto& entry : std::filesystem::directory_iterator(sample_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name == "BL.BAK" || name.starts_with(".BL.BAT")) << name;
  }
  const std::string shown = Tmux().CaptureText(true);
  EXPECT_NE(shown.find(kCastleStarted), std::string::npos) << shown;
}

// The shipped BL.BAT names C:\Quake, which is not there: on the first run, without a texture
// list, the run-time's question comes first, and its answer makes the list, the run and the launch.
TEST_F(WindowsBatch, TheFirstRunAsksWhereIsQuakeBeforeItMakesTheTextureList) {
  const std::string texture_list = ReadText(sample_ + "/BLDOSRT.TEX");
  std::filesystem::remove(sample_ + "/BLDOSRT.TEX");
  WriteFile(sample_ + "/BL.BAT", ReadText(BLDOSRT_SOURCE_DIR "/dist/windows/BL.BAT"));
  StartWine("cmd", {"/c", "BL.BAT", "castle"}, 80, 25, sample_);
  ASSERT_TRUE(Tmux().WaitForText("Where is Quake ?")) << Tmux().CaptureText();
  ASSERT_TRUE(Tmux().WaitForText("Enter directory :")) << Tmux().CaptureText();
  EXPECT_FALSE(PathExists(sample_ + "/BLDOSRT.TEX"));
  Tmux().SendText(WineName(sample_ + "/quake"));
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  // The list of the answered directory: the sample's list, then the record of what it was made from.
  const std::string made = ReadText(sample_ + "/BLDOSRT.TEX");
  EXPECT_EQ(made.substr(0, texture_list.size()), texture_list);
  const std::optional<TextureListOrigin> origin = RecordedOrigin(std::vector<std::uint8_t>(made.begin(), made.end()));
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->quake_directory, WineName(sample_ + "/quake"));
  EXPECT_NE(ReadText(sample_ + "/BL.BAT").find("\r\nset \"QUAKE=" + WineName(sample_ + "/quake") + "\"\r\n"),
            std::string::npos);
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Tmux().WaitForText("Enter  Launch Quake")) << Tmux().CaptureText();
  Tmux().SendKeys({"Enter"});
  // The shipped tool folder is not there either.
  ASSERT_TRUE(Tmux().WaitForText("Where are the QBSP, VIS and LIGHT utilities ?")) << Tmux().CaptureText();
  Tmux().SendText(Tools());
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0) << Program().Stderr();
  EXPECT_EQ(Program().Stderr(), "");
  EXPECT_NE(Tmux().CaptureText(true).find(kCastleStarted), std::string::npos) << Tmux().CaptureText(true);
  EXPECT_FALSE(PathExists(sample_ + "/BLDOSRT~.DIR"));
}

TEST_F(WindowsBatch, EscAtTheFirstRunsQuestionStopsWithCodeZeroAndMakesNothing) {
  std::filesystem::remove(sample_ + "/BLDOSRT.TEX");
  const std::string shipped = ReadText(BLDOSRT_SOURCE_DIR "/dist/windows/BL.BAT");
  WriteFile(sample_ + "/BL.BAT", shipped);
  StartWine("cmd", {"/c", "BL.BAT", "castle"}, 80, 25, sample_);
  ASSERT_TRUE(Tmux().WaitForText("Enter directory :")) << Tmux().CaptureText();
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0) << Program().Stderr();
  EXPECT_EQ(Program().Stderr(), "");
  EXPECT_FALSE(PathExists(sample_ + "/BLDOSRT.TEX"));
  EXPECT_FALSE(PathExists(sample_ + "/BLDOSRT~.DIR"));
  EXPECT_FALSE(PathExists(sample_ + "/quake/BrlkExec/castle.TXT"));
  EXPECT_EQ(ReadText(sample_ + "/BL.BAT"), shipped);
}

// How the texture list in the sample was made before BL.BAT starts.
enum class ListMade { kByTheEditor, kForTheseMaps, kForAnotherFolder, kBeforeTheMapsChanged };

struct TextureListCase {
  const char* name;
  ListMade made;
  bool shipped_batch;  // BL.BAT names C:\Quake, which is not there: the question comes first
  const char* folder;  // the Quake folder's name in the sample
  const char* reason;  // how the line says it was made, before the folder; empty: the list is left as it is
};
void PrintTo(const TextureListCase& c, std::ostream* out) { *out << c.name; }

class TextureListBeforeTheRun : public WindowsBatch, public ::testing::WithParamInterface<TextureListCase> {
 protected:
  std::string Quake() const { return WineName(sample_ + "/" + GetParam().folder); }
  // The folder that an old list was made for holds what cmd.exe would read as syntax.
  static constexpr const char* kOtherFolder = "Z:\\old quake&echo INJECTED";

  void MakeList(ListMade made) {
    if (made == ListMade::kByTheEditor) return;
    if (made == ListMade::kForAnotherFolder) {
      const std::vector<std::uint8_t> record = StoreOrigin(TextureListOrigin{kOtherFolder, 0x1234});
      WriteFile(sample_ + "/BLDOSRT.TEX", ReadText(sample_ + "/BLDOSRT.TEX") + std::string(record.begin(), record.end()));
      return;
    }
    const BatchResult lister = RunCmd(sample_, {"bldosrt-texture-list.exe", Quake()});
    ASSERT_EQ(lister.exit_code, 0) << lister.errors;
    if (made == ListMade::kBeforeTheMapsChanged) {
      const std::string pak = sample_ + "/" + GetParam().folder + "/id1/pak0.pak";
      std::filesystem::last_write_time(pak, std::filesystem::last_write_time(pak) - std::chrono::hours(24));
    }
  }
};

// A list that bldosrt-texture-list.exe made for other maps is made again before the run-time
// starts, with one line saying why; a list of these maps, or one that records nothing, is left.
TEST_P(TextureListBeforeTheRun, IsMadeAgainOnlyWhenItWasMadeFromOtherMaps) {
  const TextureListCase& c = GetParam();
  const std::string sample_list = ReadText(sample_ + "/BLDOSRT.TEX");
  ASSERT_FALSE(RecordedOrigin(std::vector<std::uint8_t>(sample_list.begin(), sample_list.end())))
      << "the sample's list is the editor's";
  if (std::string(c.folder) != "quake") {
    std::filesystem::rename(sample_ + "/quake", sample_ + "/" + c.folder);
    std::string batch = ReadText(sample_ + "/BL.BAT");
    const std::string setting = "set \"QUAKE=" + WineName(sample_ + "/quake") + "\"";
    batch.replace(batch.find(setting), setting.size(), "set \"QUAKE=" + Quake() + "\"");
    WriteFile(sample_ + "/BL.BAT", batch);
  }
  MakeList(c.made);
  if (c.shipped_batch) WriteFile(sample_ + "/BL.BAT", ReadText(BLDOSRT_SOURCE_DIR "/dist/windows/BL.BAT"));
  const std::string before = ReadText(sample_ + "/BLDOSRT.TEX");
  // Wide enough that the line, which names two folders, is shown on one row.
  StartWine("cmd", {"/c", "BL.BAT", "castle"}, 240, 25, sample_);
  if (c.shipped_batch) {
    ASSERT_TRUE(Tmux().WaitForText("Enter directory :")) << Tmux().CaptureText();
    Tmux().SendText(Quake());
    Tmux().SendKeys({"Enter"});
  }
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText() << Program().Stderr();
  const std::string after = ReadText(sample_ + "/BLDOSRT.TEX");
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().Stderr(), "");
  const std::string shown = Tmux().CaptureText(true);
  EXPECT_EQ(("\n" + shown + "\n").find("\nINJECTED\n"), std::string::npos) << shown;
  if (*c.reason == '\0') {
    EXPECT_EQ(after, before);
    EXPECT_EQ(shown.find("making it again"), std::string::npos) << shown;
    return;
  }
  std::string line = std::string("BL: BLDOSRT.TEX was made ") + c.reason;
  line += c.made == ListMade::kForAnotherFolder ? std::string(" (") + kOtherFolder + ")" : Quake() + " changed";
  line += ": making it again";
  EXPECT_NE(shown.find(line), std::string::npos) << line << " in:\n" << shown;
  const std::optional<TextureListOrigin> origin = RecordedOrigin(std::vector<std::uint8_t>(after.begin(), after.end()));
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->quake_directory, Quake());
  const BatchResult check = RunCmd(sample_, {"bldosrt-texture-list.exe", "--check", Quake()});
  EXPECT_EQ(check.exit_code, 0) << check.output;
}

INSTANTIATE_TEST_SUITE_P(
    WindowsBatch, TextureListBeforeTheRun,
    ::testing::Values(
        TextureListCase{"ForAnotherFolder", ListMade::kForAnotherFolder, false, "quake", "for another Quake directory"},
        TextureListCase{"BeforeTheMapsChanged", ListMade::kBeforeTheMapsChanged, false, "quake", "before the maps of "},
        TextureListCase{"BeforeTheMapsOfAFolderWithAmpersandChanged", ListMade::kBeforeTheMapsChanged, false,
                        "quake&echo INJECTED", "before the maps of "},
        TextureListCase{"BeforeTheMapsOfAFolderWithParenthesesChanged", ListMade::kBeforeTheMapsChanged, false,
                        "(q) & (echo INJECTED) !x!", "before the maps of "},
        TextureListCase{"ForAnotherFolderAfterTheQuestion", ListMade::kForAnotherFolder, true, "quake",
                        "for another Quake directory"},
        TextureListCase{"ForTheseMaps", ListMade::kForTheseMaps, false, "quake", ""},
        TextureListCase{"ForTheseMapsAfterTheQuestion", ListMade::kForTheseMaps, true, "quake", ""},
        TextureListCase{"ByTheEditor", ListMade::kByTheEditor, false, "quake", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
  const char* name;
  const char* folder;  // the Quake folder's name, UTF-8
  const char* typed;   // what the player types for it
  const char* setting; // the QUAKE line's folder name as cmd.exe reads it in code page 437
};
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class QuakeFolder : public WindowsBatch, public ::testing::WithParamInterface<FolderCase> {
 protected:
  // Whatever a Windows folder's name holds, the answer to the question is written back so that
  // cmd.exe reads that folder, and BL.BAT uses it as one name from the texture list to the launch:
  // nothing in it runs as a command.
  void PlayTheWholeLoopIn(const FolderCase& c) {
    std::filesystem::rename(sample_ + "/quake", sample_ + "/" + c.folder);
    std::filesystem::remove(sample_ + "/BLDOSRT.TEX");
    std::string batch = ReadText(sample_ + "/BL.BAT");
    const std::string setting = "set \"QUAKE=" + WineName(sample_ + "/quake") + "\"";
    batch.replace(batch.find(setting), setting.size(), "set QUAKE=Z:\\nowhere");
    WriteFile(sample_ + "/BL.BAT", batch);
    StartWine("cmd", {"/c", "BL.BAT", "castle"}, 80, 25, sample_);
    ASSERT_TRUE(Tmux().WaitForText("Enter directory :")) << Tmux().CaptureText();
    Tmux().SendText(WineName(sample_ + "/") + c.typed);
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
    const std::string written = "\r\nset \"QUAKE=" + WineName(sample_ + "/") + c.setting + "\"\r\n";
    EXPECT_NE(ReadText(sample_ + "/BL.BAT").find(written), std::string::npos) << ReadText(sample_ + "/BL.BAT");
    ASSERT_NO_FATAL_FAILURE(GoAndLaunch());
    EXPECT_EQ(Program().Stderr(), "");
    const std::string shown = Tmux().CaptureText(true);
    for (const char* line : {"BL: rebuilding castle", "light (stand-in): would light castle.bsp", kCastleStarted}) {
      EXPECT_NE(shown.find(line), std::string::npos) << line << " in:\n" << shown;
    }
    // The folder's name is shown whole where it is shown; an echo that ran would print the word alone.
    EXPECT_EQ(("\n" + shown + "\n").find("\nINJECTED\n"), std::string::npos) << shown;
    EXPECT_TRUE(PathExists(sample_ + "/" + c.folder + "/BrlkExec/maps/castle.bsp"));
    EXPECT_TRUE(PathExists(sample_ + "/BLDOSRT.TEX"));
  }
};

TEST_P(QuakeFolder, IsAnsweredWrittenBackAndUsedThroughTheWholeLoop) { PlayTheWholeLoopIn(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    WindowsBatch, QuakeFolder,
    ::testing::Values(FolderCase{"Ampersand", "quake&echo INJECTED", "quake&echo INJECTED", "quake&echo INJECTED"},
                      FolderCase{"Caret", "q^x", "q^x", "q^x"},
                      FolderCase{"Exclamation", "q!x!", "q!x!", "q!x!"},
                      FolderCase{"Parentheses", "(q) & (echo INJECTED)", "(q) & (echo INJECTED)",
                                 "(q) & (echo INJECTED)"},
                      FolderCase{"Blank", "Quake 1", "Quake 1", "Quake 1"},
                      FolderCase{"UmlautA", "Qu\xC3\xA4ke", "Qu\xC3\xA4ke", "Qu\x84ke"}),
    [](const auto& info) { return std::string(info.param.name); });

// A "%" is written "%%" between the quotes, which cmd.exe reads as one "%"; wine's cmd.exe expands
// the value of a variable once more where it is used, so that there "q%x%" becomes "q".
class QuakeFolderLacks : public QuakeFolder {};
TEST_P(QuakeFolderLacks, IsAnsweredWrittenBackAndUsedThroughTheWholeLoop) { PlayTheWholeLoopIn(GetParam()); }
INSTANTIATE_TEST_SUITE_P(WindowsBatch, QuakeFolderLacks,
                         ::testing::Values(FolderCase{"Percent", "q%x%", "q%x%", "q%%x%%"}),
                         [](const auto& info) { return std::string(info.param.name); });

// cmd.exe reads BL.BAT in the console's code page: a folder name with ł, in a console whose code
// page holds it (852, of a Polish system), is written there by hand and used from the texture
// list to the launch. The locale is made for the test, as few systems carry it.
TEST_F(WindowsBatch, AFolderNameInTheConsolesCodePageIsUsedThroughTheWholeLoop) {
  const std::string locales = dir_ / "locales";
  MakeDirs(locales);
  ASSERT_EQ(RunProgram({"localedef", "-i", "pl_PL", "-f", "UTF-8", locales + "/pl_PL.UTF-8"}).exit_code, 0)
      << "localedef needs the locales package";
  std::filesystem::rename(sample_ + "/quake", sample_ + "/Qu\xC3\xA4ke \xC5\x82");
  std::filesystem::remove(sample_ + "/BLDOSRT.TEX");
  std::string batch = ReadText(sample_ + "/BL.BAT");
  const std::string setting = "set \"QUAKE=" + WineName(sample_ + "/quake") + "\"";
  // ä and ł in code page 852.
  batch.replace(batch.find(setting), setting.size(), "set \"QUAKE=" + WineName(sample_ + "/Qu\x84ke \x88") + "\"");
  WriteFile(sample_ + "/BL.BAT", batch);
  StartWine("cmd", {"/c", "BL.BAT", "castle"}, 80, 25, sample_, {"LOCPATH=" + locales, "LC_ALL=pl_PL.UTF-8"});
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  ASSERT_NO_FATAL_FAILURE(GoAndLaunch());
  EXPECT_EQ(Program().Stderr(), "");
  EXPECT_NE(Tmux().CaptureText(true).find(kCastleStarted), std::string::npos) << Tmux().CaptureText(true);
  EXPECT_TRUE(PathExists(sample_ + "/Qu\xC3\xA4ke \xC5\x82/BrlkExec/maps/castle.bsp"));
  EXPECT_TRUE(PathExists(sample_ + "/BLDOSRT.TEX"));
  EXPECT_EQ(ReadText(sample_ + "/BL.BAT"), batch);
}

struct SecondRunCase {
  const char* name;
  std::vector<std::string> keys;  // sent to the first run before the second starts
  const char* shown;              // what the first run shows then; empty: the engine's prompt
};
void PrintTo(const SecondRunCase& c, std::ostream* out) { *out << c.name; }

class SecondBatch : public WindowsBatch, public ::testing::WithParamInterface<SecondRunCase> {};

// From the start of BL.BAT until the engine has exited, the folders are the first run's: a second
// BL.BAT in the same folder says so in one line and ends with code 2, touching nothing. The engine
// here is a cmd.exe of its own, which waits in the console until it is told to exit.
TEST_P(SecondBatch, IsRefusedInOneLineUntilTheEngineHasExited) {
  const SecondRunCase& c = GetParam();
  std::string batch = ReadText(sample_ + "/BL.BAT");
  const std::string setting = "set \"ENGINE=\"\r\n";
  batch.replace(batch.find(setting), setting.size(), "set \"ENGINE=C:\\windows\\system32\\cmd.exe\"\r\n");
  WriteFile(sample_ + "/BL.BAT", batch);
  StartWine("cmd", {"/c", "BL.BAT", "castle"}, 80, 25, sample_);
  ASSERT_TRUE(Tmux().WaitForText("Enter  GO !")) << Tmux().CaptureText();
  const std::string engine_prompt = WineName(sample_ + "/quake") + ">";
  Tmux().SendKeys(c.keys);
  ASSERT_TRUE(Tmux().WaitForText(*c.shown != '\0' ? std::string(c.shown) : engine_prompt)) << Tmux().CaptureText();
  const std::string exit_batch = ReadText(sample_ + "/BLDOSRT~.BAT");
  const std::string map = ReadText(sample_ + "/quake/BrlkExec/maps/castle.map");

  const BatchResult second = Batch({"armoury"});
  EXPECT_EQ(second.exit_code, 2);
  EXPECT_EQ(second.output, "");
  EXPECT_EQ(second.errors, "BL: another run is using " + WineName(sample_) + "\n");
  EXPECT_EQ(ReadText(sample_ + "/BLDOSRT~.BAT"), exit_batch);
  EXPECT_EQ(ReadText(sample_ + "/quake/BrlkExec/maps/castle.map"), map);
  EXPECT_FALSE(PathExists(sample_ + "/quake/BrlkExec/armoury.TXT"));

  // The first run goes on to the engine, and ends when it exits.
  if (c.keys.empty()) {
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Tmux().WaitForText("Enter  Launch Quake")) << Tmux().CaptureText();
    Tmux().SendKeys({"Enter"});
    ASSERT_TRUE(Tmux().WaitForText(engine_prompt)) << Tmux().CaptureText();
  }
  Tmux().SendText("exit");
  Tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0) << Program().Stderr();
  // Then the folders are free again.
  const BatchResult after = Batch({"/stop"});
  EXPECT_EQ(after.exit_code, 0) << after.errors;
  EXPECT_EQ(after.errors, "");
}

INSTANTIATE_TEST_SUITE_P(WindowsBatch, SecondBatch,
                         ::testing::Values(SecondRunCase{"WhileTheRunTimeWaits", {}, "Enter  GO !"},
                                           SecondRunCase{"WhileTheEngineRuns", {"Enter", "Enter"}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsBatch, TheExitLineRebuildsEachMapAndLaunchesTheEngineInTheQuakeDirectory) {
  const BatchResult result = Batch({"/b", "castle", "/q", "+map", "castle"});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output, std::string(kRebuildAndLaunch) + "quake (stand-in): would start -game BrlkExec +map castle\n");
  EXPECT_FALSE(PathExists(sample_ + "/quake/BrlkExec/maps/gfx"));
}

TEST_F(WindowsBatch, QbspWithoutTheWadBesideTheMapFailsTheRebuildAndNothingIsLaunched) {
  // A maps\gfx of the level's own stays as it is, and holds no WAD here.
  MakeDirs(sample_ + "/quake/BrlkExec/maps/gfx");
  const BatchResult result = Batch({"/b", "castle", "/q", "+map", "castle"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output, "BL: rebuilding castle\n");
  EXPECT_EQ(result.errors,
            "qbsp (stand-in): cannot find gfx/Brimlock.wad beside castle.map\nBL: rebuilding castle failed\n");
  EXPECT_TRUE(PathExists(sample_ + "/quake/BrlkExec/maps/gfx"));
}

// qbsp of the ericw-tools kind goes on without the WAD and writes the BSP with its texture slots
// empty: bldosrt-lookup.exe finds the used one missing, and the rebuild fails in one line, as bl's
// does. The unused "skip" slot of -1 beside it fails nothing when the WAD is found (below).
TEST_F(WindowsBatch, ABspWhoseTextureSlotsStayedEmptyFailsTheRebuildAndNothingIsLaunched) {
  UseQbspThatGoesOnWithoutTheWad();
  MakeDirs(sample_ + "/quake/BrlkExec/maps/gfx");
  const BatchResult result = Batch({"/b", "castle", "/q", "+map", "castle"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output,
            "BL: rebuilding castle\n"
            "qbsp (stand-in): warning: cannot find gfx/Brimlock.wad beside castle.map, its textures stay empty\n"
            "qbsp (stand-in): would compile castle.map into castle.bsp\n");
  EXPECT_EQ(result.errors,
            "BL: rebuilding castle failed: 1 of 1 used textures missing, the first miptex #1, qbsp did not find "
            "gfx/Brimlock.wad\n");
  EXPECT_TRUE(PathExists(sample_ + "/quake/BrlkExec/maps/castle.bsp"));
}

// The same qbsp with the WAD copied beside the map fills the slot, and the loop goes on.
TEST_F(WindowsBatch, ABspWithItsTexturesPassesTheCheck) {
  UseQbspThatGoesOnWithoutTheWad();
  const BatchResult result = Batch({"/b", "castle", "/q", "+map", "castle"});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output, std::string(kRebuildAndLaunch) + "quake (stand-in): would start -game BrlkExec +map castle\n");
  EXPECT_TRUE(PathExists(sample_ + "/quake/BrlkExec/maps/castle.bsp"));
}

TEST_F(WindowsBatch, TheEngineLineStartsAnotherEngineOfTheQuakeDirectory) {
  std::filesystem::rename(sample_ + "/quake/quake.exe", sample_ + "/quake/quakespasm.exe");
  std::string batch = ReadText(sample_ + "/BL.BAT");
  const std::string setting = "set \"ENGINE=\"\r\n";
  batch.replace(batch.find(setting), setting.size(), "set \"ENGINE=quakespasm.exe\"\r\n");
  WriteFile(sample_ + "/BL.BAT", batch);
  WriteFile(sample_ + "/quake/BrlkExec/BrlkExec.cfg", "bind g \"impulse 100\"\r\n");
  const BatchResult result = Batch({"/q", "+map", "castle"});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output,
            "quake (stand-in): would start -game BrlkExec +exec BrlkExec.cfg +map castle\n"
            "quake (stand-in): BrlkExec.cfg: bind g \"impulse 100\"\n");
}

TEST_F(WindowsBatch, StopEndsWithCodeZeroAndRunsNothing) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/stop"}, std::vector<std::string>{"/b", "castle", "/stop"}}) {
    const BatchResult result = Batch(arguments);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "");
  }
}

struct MissingCase {
  const char* name;
  const char* program;  // removed from the sample, below its directory
  std::vector<std::string> arguments;
  const char* line;  // the one line on stderr, after the directory's name where it has one
};
void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class MissingProgram : public WindowsBatch, public ::testing::WithParamInterface<MissingCase> {};

// Every program that the line asks for is looked for before any runs: the one missing is named
// and nothing is rebuilt or started.
TEST_P(MissingProgram, IsNamedInOneLineBeforeAnythingRuns) {
  const MissingCase& c = GetParam();
  std::filesystem::remove(sample_ + "/" + c.program);
  const BatchResult result = Batch(c.arguments);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output, "");
  const std::string directory = WineName(std::filesystem::path(sample_ + "/" + c.program).parent_path().string());
  EXPECT_EQ(result.errors, std::string(c.line) + directory + (std::string(c.name) == "Engine"
                                                                  ? " (set ENGINE= in BL.BAT may name the engine)\n"
                                                                  : "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    WindowsBatch, MissingProgram,
    ::testing::Values(MissingCase{"Qbsp", "tools/qbsp.exe", {"/b", "castle", "/q", "+map", "castle"}, "BL: no qbsp.exe in "},
                      MissingCase{"Light", "tools/light.exe", {"/b", "castle", "/q", "+map", "castle"}, "BL: no light.exe in "},
                      MissingCase{"Engine", "quake/quake.exe", {"/b", "castle", "/q", "+map", "castle"}, "BL: no quake.exe in "},
                      MissingCase{"RunTime", "bldosrt.exe", {"castle"}, "BL: no bldosrt.exe in "},
                      MissingCase{"Lookup", "bldosrt-lookup.exe", {"/b", "castle", "/q", "+map", "castle"},
                                  "BL: no bldosrt-lookup.exe in "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsBatch, AMissingPackageStopsWithCodeTwoBeforeTheRunTimeStarts) {
  const std::string batch_before = ReadText(sample_ + "/BLDOSRT~.BAT");
  const BatchResult result = Batch({"castle", "nowhere"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "BL: no package nowhere.blx in " + WineName(sample_) + "\n");
  EXPECT_EQ(ReadText(sample_ + "/BLDOSRT~.BAT"), batch_before);
  EXPECT_FALSE(PathExists(sample_ + "/quake/BrlkExec/castle.TXT"));
}

TEST_F(WindowsBatch, WithoutANameItPrintsItsUsageAndEndsWithCodeTwo) {
  const BatchResult usage = Batch({});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_EQ(usage.output, "");
  EXPECT_EQ(usage.errors.rfind("Usage: BL NAME...\n", 0), 0u) << usage.errors;
  const BatchResult help = Batch({"/?"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.output, usage.errors);
}

TEST_F(WindowsBatch, AMapNameThatTheRunTimeWouldNotWriteIsRefused) {
  const BatchResult result = Batch({"/b", "a$b", "/q"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_NE(result.errors.find("BL: refusing the map name"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace bldosrt::test
