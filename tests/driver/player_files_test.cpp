// What the player keeps from one run to the next: the files that an engine wrote into the working
// directory, while every file of the last run is cleared as before.
#include <gtest/gtest.h>

#include "support/package_builder.h"
#include "support/run_fixture.h"

namespace bldosrt {
namespace {

using test::FileDefData;
using test::MapHead;
using test::PackageBuilder;
using test::WriteFile;

TEST(PlayerFiles, WhatTheEngineWroteBetweenTwoRunsStaysAndTheLastRunsFilesGo) {
  test::RunFixture run;
  PackageBuilder()
      .Add("castle", EntryType::kMap, MapHead("castle"))
      .Add("cfg", EntryType::kFileDef, FileDefData("bind x jump\r\n", "config.cfg"))
      .Add("notes", EntryType::kFileDef, FileDefData("notes\r\n", "castle/notes.txt"))
      .WriteTo(run.At("castle.blx"));
  PackageBuilder().Add("keep", EntryType::kMap, MapHead("keep")).WriteTo(run.At("keep.blx"));
  run.Keys().PushKeys({13});
  ASSERT_EQ(run.Run({"castle"}), 0);
  ASSERT_EQ(test::ReadText(run.Work() + "/config.cfg"), "bind x jump\r\n");
  // The engine, started on the working directory: a saved game, a screenshot and a demo.
  WriteFile(run.Work() + "/s0.sav", "saved");
  test::MakeDirs(run.Work() + "/screenshots");
  WriteFile(run.Work() + "/screenshots/dp000001.tga", "shot");
  WriteFile(run.Work() + "/demo1.dem", "demo");
  run.Keys().PushKeys({13});
  ASSERT_EQ(run.Run({"keep"}), 0);
  EXPECT_EQ(test::ListTree(run.Work()),
            "BrlkExec.cfg\ndemo1.dem\nmaps/\nmaps/keep.map\ns0.sav\nscreenshots/\nscreenshots/dp000001.tga\n");
  EXPECT_EQ(test::ReadText(run.Work() + "/s0.sav"), "saved");
}

TEST(PlayerFiles, AConfigurationTheEngineWroteOverThePackagesStays) {
  test::RunFixture run;
  PackageBuilder()
      .Add("castle", EntryType::kMap, MapHead("castle"))
      .Add("cfg", EntryType::kFileDef, FileDefData("bind x jump\r\n", "config.cfg"))
      .WriteTo(run.At("castle.blx"));
  PackageBuilder().Add("keep", EntryType::kMap, MapHead("keep")).WriteTo(run.At("keep.blx"));
  run.Keys().PushKeys({13});
  ASSERT_EQ(run.Run({"castle"}), 0);
  WriteFile(run.Work() + "/config.cfg", "// written on quitting\r\nbind x jump\r\nbind y fire\r\n");
  run.Keys().PushKeys({13});
  ASSERT_EQ(run.Run({"keep"}), 0);
  EXPECT_EQ(test::ReadText(run.Work() + "/config.cfg"), "// written on quitting\r\nbind x jump\r\nbind y fire\r\n");
}

}  // namespace
}  // namespace bldosrt
