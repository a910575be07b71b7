// The run locks on POSIX systems: a lock that the driver holds on a descriptor this process
// inherited is taken over, not refused; a lock of anyone else's still refuses; and the lock that
// bldosrt-lookup takes for bl on an inherited descriptor outlasts the taking.
#include "platform/run_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

// An open descriptor of a directory, closed at the end of the scope.
class OpenDirectory {
 public:
  OpenDirectory(const std::string& path, bool inherited)
      : descriptor_(open(path.c_str(), O_RDONLY | O_DIRECTORY | (inherited ? 0 : O_CLOEXEC))) {}
  ~OpenDirectory() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  int Get() const { return descriptor_; }
  void Forget() { descriptor_ = -1; }  // closed by the RunLocks that took it over
  bool Lock() const { return flock(descriptor_, LOCK_EX | LOCK_NB) == 0; }

 private:
  int descriptor_;
};

// Whether a run of another open description of the directory could lock it now.
bool FreeForAnother(const std::string& path) {
  OpenDirectory other(path, false);
  if (!other.Lock()) return false;
  flock(other.Get(), LOCK_UN);
  return true;
}

TEST(RunLocks, ALockTheDriverHoldsOnAnInheritedDescriptorIsTakenOver) {
  test::TempDir dir;
  struct Case {
    const char* holder;
    bool inherited;  // the holder's descriptor is one this process was started with
    bool taken;
  } cases[] = {
      {"the driver, on a descriptor it handed down", true, true},
      {"another run", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    OpenDirectory holder(dir.Path(), c.inherited);
    ASSERT_TRUE(holder.Lock());
    {
      RunLocks locks;
      EXPECT_EQ(locks.Take(dir.Path()), c.taken);
      if (c.taken) {
        holder.Forget();
        EXPECT_FALSE(FreeForAnother(dir.Path())) << "the run holds it";
        EXPECT_TRUE(locks.Take(dir.Path())) << "taken twice by one run";
      }
    }
    if (c.taken) {
      EXPECT_TRUE(FreeForAnother(dir.Path())) << "free once the run ends";
    }
  }
}

TEST(RunLocks, AnInheritedDescriptorOfAnotherRunsDirectoryStillRefuses) {
  test::TempDir dir;
  OpenDirectory other_run(dir.Path(), false);
  ASSERT_TRUE(other_run.Lock());
  OpenDirectory handed_down(dir.Path(), true);  // unlocked: the driver never got the lock
  RunLocks locks;
  EXPECT_FALSE(locks.Take(dir.Path()));
}

TEST(RunLocks, TheLookupsLockOnAnInheritedDescriptorLastsAsLongAsTheDescriptor) {
  test::TempDir dir;
  test::WriteFile(dir / "file", "");
  OpenDirectory held(dir.Path(), true);
  EXPECT_TRUE(LockInheritedDirectory(held.Get()));
  EXPECT_FALSE(FreeForAnother(dir.Path()));
  EXPECT_TRUE(LockInheritedDirectory(held.Get())) << "locked again through the same descriptor";
  OpenDirectory second(dir.Path(), true);
  EXPECT_FALSE(LockInheritedDirectory(second.Get())) << "another description: another run";
  const int file = open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_FALSE(LockInheritedDirectory(file)) << "no directory";
  close(file);
  EXPECT_FALSE(LockInheritedDirectory(999));
}

}  // namespace
}  // namespace bldosrt
