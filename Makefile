# bldosrt: the two commands of the README, and the pieces they stand on.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all build deps test demo bench install package clean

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

# Plays the sample that tools/make_sample writes through bl, in this terminal: the run-time, then
# the sample's stand-in map tools and engine; ends with bl's exit status.
demo: deps build
	@rm -rf $(BUILD)/sample && $(BUILD)/make_sample $(BUILD)/sample >/dev/null
	@cd $(BUILD)/sample && BLDOSRT="$(abspath $(BUILD))/bldosrt" "$(CURDIR)/dist/bl" castle; status=$$?; \
	  echo "exit code $$status; BLDOSRT~.BAT now ends with:"; tail -n 1 BLDOSRT~.BAT; exit $$status

# Installs bldosrt, bl and bldosrt-texture-list into $(PREFIX)/bin, the man pages and the
# documentation with the example BL.BAT below $(PREFIX)/share; DESTDIR stages it elsewhere.
install: build
	@cmake --install $(BUILD) --prefix "$(abspath $(PREFIX))"

# Builds the Debian package of the same files (for /usr) in $(BUILD)/.
package: build
	@cd $(BUILD) && cpack -G DEB

bench:
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBLDOSRT_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target bldosrt_bench bldosrt bldosrt_whole_run_bench
	@$(BUILD)-bench/bldosrt_bench
	@$(BUILD)-bench/bldosrt_whole_run_bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench
