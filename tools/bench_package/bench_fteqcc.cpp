/*
 * Compiles QuakeC by running fteqcc as a child process. CompileWithFteqcc lays out the sources and
 * progs.src, runs the compiler through RunFteqcc, then collects its printed output and, on
 * success, the program.
 */
#include "bench_package/bench_fteqcc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "support/package_builder.h"

namespace bldosrt::bench {

int RunFteqcc(const std::string& directory, const std::vector<std::string>& options, const std::string& output_path) {
  std::vector<std::string> arguments = {"fteqcc"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, which must not change or grow until
  // execvp has used them.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The output is opened before chdir, so a relative path counts from the caller's directory.
    const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (output < 0 || nothing < 0 || chdir(directory.c_str()) != 0) _exit(126);
    dup2(nothing, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    execvp("fteqcc", argv.data());
    // The child leaves with 126 or 127 when it cannot get fteqcc running; the parent turns codes
    // from 126 up into -1.
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) < 126 ? WEXITSTATUS(status) : -1;
}

FteqccBuild CompileWithFteqcc(const std::string& directory, const QuakeCFiles& files,
                              const std::vector<std::string>& options) {
  mkdir(directory.c_str(), 0777);
  std::string list = "progs.dat\n";
  for (const auto& [name, text] : files) {
    test::WriteFile(directory + "/" + name, text);
    list += name + "\n";
  }
  test::WriteFile(directory + "/progs.src", list);
  const std::string progs = directory + "/progs.dat";
  // An earlier program is removed so that it cannot be taken for this run's result.
  unlink(progs.c_str());
  FteqccBuild build;
  build.exit_code = RunFteqcc(directory, options, directory + "/fteqcc.out");
  build.output = test::ReadText(directory + "/fteqcc.out");
  if (build.exit_code == 0) build.progs = test::ReadFile(progs);
  return build;
}

}  // namespace bldosrt::bench
