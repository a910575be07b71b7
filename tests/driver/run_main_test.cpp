/*
 * Runs the whole program in a temporary installation: a test writes packages and settings, queues
 * the keys, calls Run, and then inspects the log, the screen, the working directory and the line
 * appended to BLDOSRT~.BAT. Keys have to be queued before Run, which reads them as it goes. An
 * ordinary stop or error still returns 0, so the outcome is told by the exit line: /stop, or /q
 * with the maps to rebuild and launch. An exit batch that cannot be written is different and comes
 * out as an IoError. AppendExitLine, which writes that line, is also tested alone.
 */
#include "driver/run_main.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/io_error.h"
#include "support/batch_settings.h"
#include "support/description_builder.h"
#include "support/file_permissions.h"
#include "support/package_builder.h"
#include "support/run_fixture.h"

namespace bldosrt {
namespace {

using test::MapHead;
using test::PackageBuilder;
using test::ReadText;
using test::ScopedFilePermissionsApply;
using test::SetReadOnly;
using test::WriteFile;

TEST(RunMain, WithoutArgumentsItShowsTheFatalMessageAndStopsOnEsc) {
  test::RunFixture run;
  WriteFile(run.At("BLDOSRT~.BAT"), "@echo off\r\n");
  // Enter does not leave the fatal screen: each of the two rings the bell, and only the Esc after
  // them ends the run.
  run.Keys().PushKeys({13, 13, 27});
  EXPECT_EQ(run.Run({}), 0);
  EXPECT_EQ(run.Terminal().Bells(), 2);
  EXPECT_EQ(run.LogLines(),
            std::vector<std::string>{"\x4eThis program is not supposed to be run directly. Type BL for more info."});
  // The line goes after what the batch already holds.
  EXPECT_EQ(run.ExitBatch(), "@echo off\r\nBL.BAT /stop\r\n");
  // The last screen is moved up one row: the frame's top on row 1, the key bar on row 24.
  const TextScreen& screen = run.Terminal().Shown();
  // At takes the column first and then the row, while RowText takes the row first and then a range
  // of columns, both counted from 1. Character 201 is the double-lined upper left corner in code
  // page 437.
  EXPECT_EQ(screen.At(1, 1).character, 201);
  EXPECT_EQ(screen.RowText(24, 2, 7), "   Esc");
  EXPECT_EQ(screen.RowText(24, 61, 76), "           ERROR");
  EXPECT_EQ(screen.At(70, 24).attribute, 0xF4);
  // Moving the screen up frees row 25, where the cursor is left for whatever the shell prints
  // next.
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_TRUE(run.Terminal().Finished());
}

TEST(RunMain, WithoutAnExitBatchNothingIsWrittenAndTheExitCodeIsStillZero) {
  test::RunFixture run;
  // The run must neither fail for want of the batch nor create one.
  std::remove(run.At("BLDOSRT~.BAT").c_str());
  run.Keys().PushKeys({27});
  EXPECT_EQ(run.Run({}), 0);
  EXPECT_FALSE(test::PathExists(run.At("BLDOSRT~.BAT")));
}

// 0x1A is the DOS end-of-file mark, and text after it would not be read as part of the batch. The
// file is cut at the first mark among the last 128 bytes, which also drops the junk after it. With
// 127 bytes behind it the mark is the 128th from the end and goes; with 128 behind it, it is the
// 129th and stays, and the line is simply appended.
TEST(AppendExitLine, AnEndMarkAmongTheLast128BytesGivesWayToTheLine) {
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {"@echo off\r\n\x1a", "@echo off\r\nBL.BAT /q\r\n"},
      {"a\r\n\x1a\x1a junk", "a\r\nBL.BAT /q\r\n"},
      {"\x1a" + std::string(128, 'x'), "\x1a" + std::string(128, 'x') + "BL.BAT /q\r\n"},
      {"\x1a" + std::string(127, 'x'), "BL.BAT /q\r\n"},
      {"", "BL.BAT /q\r\n"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir / "BLDOSRT~.BAT", c.before);
    EXPECT_TRUE(AppendExitLine(dir / "BLDOSRT~.BAT", " /q"));
    EXPECT_EQ(ReadText(dir / "BLDOSRT~.BAT"), c.after);
  }
  // False tells the caller that there is no batch, and the attempt must not create one.
  EXPECT_FALSE(AppendExitLine(dir / "missing.bat", " /q"));
  EXPECT_FALSE(test::PathExists(dir / "missing.bat"));
}

// The batch would go on as if the run had succeeded: a BLDOSRT~.BAT that is there but refuses the
// line is a failure, with or without an end mark; only a missing one is no failure.
TEST(AppendExitLine, AnExitBatchThatRefusesTheLineIsAFailure) {
  test::TempDir dir;
  const std::string batch = dir / "BLDOSRT~.BAT";
  bool read_only_applies = true;
  // The two contents take the two ways to write: a plain append, and a cut at the mark before it.
  for (const std::string before : {"@echo off\r\n", "@echo off\r\n\x1a"}) {
    WriteFile(batch, before);
    SetReadOnly(batch, true);
    {
      ScopedFilePermissionsApply permissions;
      // Some accounts may write to read-only files regardless. The exception is expected only
      // where the refusal really takes effect.
      read_only_applies = test::WritesRefused(batch);
      if (read_only_applies) {
        // The size tells the cases apart in a failure message: 11 bytes without the mark, 12 with
        // it.
        EXPECT_THROW(AppendExitLine(batch, " /q"), IoError) << before.size();
      }
    }
    // A refused write leaves the batch whole; in particular, the end mark is not cut off first.
    EXPECT_EQ(ReadText(batch), before);
    // The next round's WriteFile has to be able to replace the file.
    SetReadOnly(batch, false);
  }
  std::remove(batch.c_str());
  // A directory under the batch's name cannot take the line whatever the permissions are, so this
  // check comes before the skip and runs on every system.
  test::MakeDirs(batch);
  EXPECT_THROW(AppendExitLine(batch, " /q"), IoError);
  if (!read_only_applies) GTEST_SKIP() << test::kReadOnlyIgnored;
}

TEST(RunMain, AReadOnlyExitBatchEndsTheRunWithAReport) {
  test::RunFixture run;
  WriteFile(run.At("BLDOSRT~.BAT"), "@echo off\r\n");
  SetReadOnly(run.At("BLDOSRT~.BAT"), true);
  run.Keys().PushKeys({27});
  ScopedFilePermissionsApply permissions;
  // Checked before the run, since without a real refusal the run would end normally.
  if (!test::WritesRefused(run.At("BLDOSRT~.BAT"))) GTEST_SKIP() << test::kReadOnlyIgnored;
  EXPECT_THROW(run.Run({}), IoError);
}

// The command line is UTF-8 (or code page 437 bytes); inside, the name is code page 437.
TEST(RunMain, APackageNamedBeyondAsciiIsOpenedAndAnnouncedInCodePage437) {
  // Both spellings name the same file. 0x83 is â in code page 437 but cannot start a character in
  // UTF-8, so the second argument is recognizable as code page bytes.
  for (const std::string argument : {"château", "ch\x83teau"}) {
    test::RunFixture run;
    PackageBuilder()
        .Add("castle", EntryType::kDescription, test::DescriptionData({"Title=Le château", "", "", ""}))
        .Add("castle", EntryType::kMap, MapHead("castle"))
        .WriteTo(run.At("château.blx"));
    run.Keys().PushKeys({13});
    EXPECT_EQ(run.Run({argument}), 0);
    EXPECT_EQ(run.LogLines()[0], "\x0e" "Processing ch\x83teau.blx...");
    EXPECT_EQ(run.ExitLine(), "BL.BAT /b castle /q +map castle");
    // On disk the name is UTF-8 again, although the log line above holds the single byte 0x83.
    EXPECT_TRUE(test::PathExists(run.Work() + "/château.TXT"));
  }
}

TEST(RunMain, AnArgumentWithACharacterOutsideCodePage437IsFatal) {
  test::RunFixture run;
  run.Keys().PushKeys({27});
  EXPECT_EQ(run.Run({"castle", "日本"}), 0);
  // U+65E5 is the first of the two characters; the name is shown with one question mark for each.
  // substr(1) skips the attribute byte.
  EXPECT_EQ(run.LogLines().back().substr(1), "Character U+65E5 is not in code page 437 : ??");
  EXPECT_EQ(run.ExitLine(), "BL.BAT /stop");
}

TEST(RunMain, APackageNamedTwiceIsAnnouncedTwiceAndExtractedOnce) {
  test::RunFixture run;
  PackageBuilder().Add("castle", EntryType::kMap, MapHead("castle")).WriteTo(run.At("castle.blx"));
  run.Keys().PushKeys({13});
  // The second name differs in case and has its extension, yet means the same file. It is
  // announced as typed, but adds no Map line to the log and no second /b to the exit line.
  EXPECT_EQ(run.Run({"castle", "CASTLE.BLX"}), 0);
  EXPECT_EQ(run.ExitLine(), "BL.BAT /b castle /q +map castle");
  EXPECT_EQ(run.LogText(),
            "Processing castle.blx...\n\n\x0f          Map \x10 castle\n\nProcessing CASTLE.BLX...\n\n\n"
            "\x0f these maps need rebuilding\n\nEverything went O.K. Press Enter to launch Quake.\n");
  // LogText leaves out the attribute bytes, so they are checked here. The cast matters where char
  // is signed and a high attribute would turn negative.
  EXPECT_EQ(static_cast<std::uint8_t>(run.LogLines()[0][0]), log_attr::kHeading);
  EXPECT_EQ(static_cast<std::uint8_t>(run.LogLines().back()[0]), log_attr::kHeading);
}

TEST(RunMain, EscOnTheLogStopsTheRun) {
  test::RunFixture run;
  PackageBuilder().Add("castle", EntryType::kMap, MapHead("castle")).WriteTo(run.At("castle.blx"));
  // 0 and 72 are the two halves of one extended key, Up. They have to be read as a pair that
  // scrolls; the Esc after them is what stops the run.
  run.Keys().PushKeys({0, 72, 27});
  EXPECT_EQ(run.Run({"castle"}), 0);
  EXPECT_EQ(run.ExitLine(), "BL.BAT /stop");
}

TEST(RunMain, MapsToRebuildNeedAValidToolDirectory) {
  test::RunFixture run;
  // Replaces the fixture's settings with a TOOLDIR that does not exist, which forces the question.
  WriteFile(run.At("BL.BAT"), "set QUAKE=" + run.Quake() + "\r\nset TOOLDIR=" + run.At("nowhere") + "\r\n");
  PackageBuilder().Add("castle", EntryType::kMap, MapHead("castle")).WriteTo(run.At("castle.blx"));
  run.Keys().PushKeys({13});
  run.Keys().PushText(run.At("tools"));
  run.Keys().PushKeys({13});
  EXPECT_EQ(run.Run({"castle"}), 0);
  EXPECT_EQ(run.ExitLine(), "BL.BAT /b castle /q +map castle");
  // The answer replaces the TOOLDIR line in BL.BAT and leaves the QUAKE line alone, so the next
  // run need not ask.
  EXPECT_EQ(ReadText(run.At("BL.BAT")),
            "set QUAKE=" + run.Quake() + "\r\n" + test::WrittenSetting("TOOLDIR", run.At("tools")) + "\r\n");
  EXPECT_NE(run.LogText().find("\nWhere are the QBSP, VIS and LIGHT utilities ?\nEnter directory : "),
            std::string::npos);
}

TEST(RunMain, WithoutMapsToRebuildTheToolDirectoryIsNotChecked) {
  test::RunFixture run;
  // TOOLDIR is missing altogether, but a package with no map needs no tools. No answer is queued
  // because no question may come.
  WriteFile(run.At("BL.BAT"), "set QUAKE=" + run.Quake() + "\r\n");
  PackageBuilder().Add("f", EntryType::kFileDef, test::FileDefData("x", "x")).WriteTo(run.At("files.blx"));
  run.Keys().PushKeys({13});
  EXPECT_EQ(run.Run({"files"}), 0);
  EXPECT_EQ(run.ExitLine(), "BL.BAT /q");
}

// "lmap0000", "lmap0001", ...
std::string NumberedMapName(int number) {
  // "lmap0000" needs 9 bytes with its terminator; 16 hold even the longest int.
  char name[16];
  std::snprintf(name, sizeof name, "lmap%04d", number);
  return name;
}

// Far past 255 characters the exit line still names every map to rebuild, in package order, and
// ends with the launch of the first.
TEST(RunMain, TheExitLineIsWholeHoweverManyMapsNeedRebuilding) {
  // Each map adds 12 characters, " /b lmap0000". With "BL.BAT" before them and 17 characters for
  // the launch after them, 30 maps make 383 characters and 200 maps 2423.
  for (const int count : {30, 200}) {
    SCOPED_TRACE(count);
    test::RunFixture run;
    PackageBuilder builder;
    std::string expected = "BL.BAT";
    for (int i = 0; i < count; ++i) {
      const std::string name = NumberedMapName(i);
      builder.Add(name, EntryType::kMap, MapHead(name));
      expected += " /b " + name;
    }
    builder.WriteTo(run.At("many.blx"));
    run.Keys().PushKeys({13});
    EXPECT_EQ(run.Run({"many"}), 0);
    EXPECT_EQ(run.ExitLine(), expected + " /q +map lmap0000");
  }
}

TEST(RunMain, TheFirstScreenIsDrawnBeforeAnythingIsUnpackedAndTheLogWhileItGrows) {
  test::RunFixture run;
  PackageBuilder builder;
  for (int i = 0; i < 200; ++i) {
    builder.Add("f" + std::to_string(i), EntryType::kFileDef, test::FileDefData("x", "f" + std::to_string(i) + ".txt"));
  }
  builder.WriteTo(run.At("files.blx"));
  // A clock that advances by a fixed step makes the number of drawings depend on the log's length
  // and not on the machine's speed.
  run.Keys().SetClockStep(std::chrono::milliseconds(10));
  run.Keys().PushKeys({13});
  EXPECT_EQ(run.Run({"files"}), 0);
  // An assertion, as the next line dereferences the optional.
  ASSERT_TRUE(run.Terminal().FirstShown().has_value());
  const TextScreen& first = *run.Terminal().FirstShown();
  EXPECT_EQ(first.RowText(1, 4, 11), "BRIMLOCK");
  // An empty third row shows that nothing had been logged when this screen was drawn.
  EXPECT_EQ(first.RowText(3, 2, 79), std::string(78, ' '));
  EXPECT_EQ(first.RowText(25, 1, 24), " Working, please wait...");
  // 200 entries log over 200 lines; a drawing every third of them at 10 ms a line.
  EXPECT_GT(run.Terminal().Shows(), 40);
  // A third of 200 is about 67. A drawing for every line would exceed the upper bound; a log drawn
  // only at its end would miss the lower one.
  EXPECT_LT(run.Terminal().Shows(), 100);
}

TEST(RunMain, TheWorkingDirectoryOfTheLastRunIsCleared) {
  test::RunFixture run;
  test::MakeDirs(run.Work() + "/maps");
  // A leftover planted by hand, with no earlier run in this fixture. Files that an engine adds
  // after a run are another matter and stay.
  WriteFile(run.Work() + "/maps/old.map", "old");
  PackageBuilder().Add("castle", EntryType::kMap, MapHead("castle")).WriteTo(run.At("castle.blx"));
  run.Keys().PushKeys({13});
  EXPECT_EQ(run.Run({"castle"}), 0);
  EXPECT_FALSE(test::PathExists(run.Work() + "/maps/old.map"));
  EXPECT_TRUE(test::PathExists(run.Work() + "/maps/castle.map"));
}

}  // namespace
}  // namespace bldosrt
