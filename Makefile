# bldosrt: the two commands of the README, and the pieces they stand on.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build deps test demo bench clean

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

# Runs the program in this terminal on the sample that tools/make_sample writes.
demo: build
	@rm -rf $(BUILD)/sample && $(BUILD)/make_sample $(BUILD)/sample >/dev/null
	@cd $(BUILD)/sample && ../bldosrt castle; status=$$?; \
	  echo "exit code $$status; BLDOSRT~.BAT now ends with:"; tail -n 1 BLDOSRT~.BAT

bench:
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBLDOSRT_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target bldosrt_bench bldosrt
	@$(BUILD)-bench/bldosrt_bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench
