# bldosrt: the two commands of the README, and the pieces they stand on.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# make fuzz: how long each harness runs, and how many run at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
# A sanitizer report ends the process that made it with a failure.
SANITIZER_OPTIONS = detect_leaks=1:halt_on_error=1

.PHONY: all build deps test test-sanitize windows test-windows test-windows-e2e fuzz demo demo-windows bench install \
  package package-windows clean

all: build

# Installs what the build and the tests need when it is missing (apt-get as root; otherwise the
# packages to install are named).
deps:
	@sh tools/install_deps.sh

build:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: deps build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite built with the address and undefined-behaviour sanitizers; any report
# fails the test that made it (leaks that the terminal library keeps are known: see
# tests/lsan_suppressions.txt).
test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLDOSRT_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	@cd $(BUILD)-sanitize && ASAN_OPTIONS=$(SANITIZER_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan_suppressions.txt:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS)

# The Windows programs bldosrt.exe, bldosrt-texture-list.exe, bldosrt-lookup.exe and bldosrt-pack.exe, cross-built
# with mingw-w64 and linked statically, in $(BUILD)-windows/.
WINDOWS_BUILD = $(BUILD)-windows
# wine keeps its prefix under the build directory and says nothing of its own.
WINE_ENV = WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

windows: deps
	@cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target bldosrt bldosrt-texture-list bldosrt-lookup bldosrt-pack

# The test suite built for Windows and run under wine (tests that need POSIX systems are left out
# or skipped with their reason). The wine prefix is made first, quietly; one wine server serves
# every test and is stopped at the end. A test that fails is run once more by itself, and that run
# decides: a loaded machine sometimes loses a wine process before the test in it has started.
test-windows: windows
	@mkdir -p $(WINDOWS_BUILD)/wine-prefix
	@$(WINE_ENV) wineserver -k 2>/dev/null; $(WINE_ENV) wineserver -p && $(WINE_ENV) wineboot -i >/dev/null 2>&1
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target bldosrt_tests || { $(WINE_ENV) wineserver -k; exit 1; }
	@cd $(WINDOWS_BUILD) && { $(WINE_ENV) ctest --output-on-failure -j $(JOBS) || \
	  { echo "test-windows: the failed tests once more, one at a time (under load a wine process at times ends before the test starts)"; \
	    $(WINE_ENV) ctest --rerun-failed --output-on-failure; }; }; status=$$?; \
	  $(WINE_ENV) wineserver -k; exit $$status
	@$(MAKE) --no-print-directory test-windows-e2e

# The Windows programs in the wine console, driven in tmux as a player drives them, and BL.BAT
# under wine's cmd.exe with the sample's stand-ins (tests/e2e_windows/, built for this system).
test-windows-e2e: build windows
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows_standins
	@cmake --build $(BUILD) -j $(JOBS) --target bldosrt_windows_e2e_tests
	@mkdir -p $(WINDOWS_BUILD)/wine-prefix; $(WINE_ENV) wineserver -k 2>/dev/null; $(WINE_ENV) wineserver -p && \
	  { [ -f $(WINDOWS_BUILD)/wine-prefix/system.reg ] || $(WINE_ENV) wineboot -i >/dev/null 2>&1; }
	@BLDOSRT_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) sh tests/e2e_windows/run.sh $(BUILD)/bldosrt_windows_e2e_tests; \
	  status=$$?; $(WINE_ENV) wineserver -k; exit $$status

# Every harness of fuzz/ for FUZZ_SECONDS (libFuzzer with the sanitizers, built with clang), from
# the seeds that the fixture builders make and the corpus kept from earlier runs.
fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DBLDOSRT_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers
	@sh fuzz/run_fuzzers.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Plays the sample that tools/make_sample writes through bl, in this terminal: the run-time, then
# the sample's stand-in map tools and engine. Then the second sample, a mapper's folder (a .map,
# its WAD, a .qc and a .txt), is packed with bldosrt-pack and played the same way. Ends with the
# first failing exit status.
demo: deps build
	@rm -rf $(BUILD)/sample && $(BUILD)/make_sample $(BUILD)/sample >/dev/null
	@cd $(BUILD)/sample && BLDOSRT="$(abspath $(BUILD))/bldosrt" "$(CURDIR)/dist/bl" castle; status=$$?; \
	  echo "exit code $$status; BLDOSRT~.BAT now ends with:"; tail -n 1 BLDOSRT~.BAT; exit $$status
	@echo; echo "The mapper's folder build/sample/mapper/, packed into keep.blx and played:"
	@cd $(BUILD)/sample && "$(abspath $(BUILD))/bldosrt-pack" --quake quake keep.blx \
	  mapper/keep.txt mapper/keep.map mapper/keep.qc && \
	  BLDOSRT="$(abspath $(BUILD))/bldosrt" "$(CURDIR)/dist/bl" keep; status=$$?; \
	  echo "exit code $$status; BLDOSRT~.BAT now ends with:"; tail -n 1 BLDOSRT~.BAT; exit $$status

# Plays the Windows sample under wine in this terminal: BL.BAT under wine's cmd.exe runs
# bldosrt.exe, then the sample's stand-in map tools and engine; ends with BL.BAT's exit status.
demo-windows: build windows
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows_standins
	@rm -rf $(BUILD)/sample-windows && $(BUILD)/make_sample --windows $(WINDOWS_BUILD) $(BUILD)/sample-windows >/dev/null
	@mkdir -p $(WINDOWS_BUILD)/wine-prefix
	@cd $(BUILD)/sample-windows && $(WINE_ENV) wine cmd /c BL.BAT castle; status=$$?; \
	  echo "exit code $$status; BLDOSRT~.BAT now ends with:"; tail -n 1 BLDOSRT~.BAT; \
	  $(WINE_ENV) wineserver -k; exit $$status

# Installs bldosrt, bl, bldosrt-texture-list and bldosrt-pack into $(PREFIX)/bin, the man pages and the
# documentation with the example BL.BAT below $(PREFIX)/share; DESTDIR stages it elsewhere.
install: build
	@cmake --install $(BUILD) --prefix "$(abspath $(PREFIX))"

# Builds the Debian package of the same files (for /usr) in $(BUILD)/.
package: build
	@cd $(BUILD) && cpack -G DEB

# The stage benchmarks with their floors, the compiler beside fteqcc, whole runs at x1, x4 and
# x16 against the I/O floor (bench/RESULTS.md keeps the latest figures), and whole runs with and
# without the live screen. BENCH_X64=1 adds whole runs at x64 (4.6 GB of packages, and as much
# again written by each run); BENCH_DATA=DIRECTORY puts the packages there instead of in
# build-bench/bench-packages (a directory in /dev/shm keeps such runs off a slow disk).
BENCH_X64 ?=
BENCH_DATA ?=
bench:
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBLDOSRT_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target bldosrt_bench bldosrt bldosrt_whole_run_bench \
	  bldosrt_compile_side_by_side bldosrt_locals_side_by_side bldosrt_scale_run make_bench_package
	@$(BUILD)-bench/bldosrt_bench
	@$(BUILD)-bench/bldosrt_compile_side_by_side
	@$(BUILD)-bench/bldosrt_locals_side_by_side
	@$(BUILD)-bench/bldosrt_scale_run $(if $(BENCH_X64),--x64) $(if $(BENCH_DATA),--data $(BENCH_DATA))
	@$(BUILD)-bench/bldosrt_whole_run_bench

# The zip for Windows players, $(BUILD)/bldosrt-VERSION-win64.zip: bldosrt.exe,
# bldosrt-texture-list.exe, bldosrt-lookup.exe, bldosrt-pack.exe, BL.BAT and README.txt.
package-windows: windows
	@mkdir -p $(BUILD)
	@cd $(WINDOWS_BUILD) && cpack -G ZIP -B $(abspath $(BUILD)) >/dev/null && \
	  echo "written: $$(ls $(abspath $(BUILD))/bldosrt-*-win64.zip)"

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-windows
