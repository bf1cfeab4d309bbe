# Set-up and everyday commands. Every target first installs whatever Debian packages are missing.
BUILD      ?= build
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
DEMO_DIR   ?= $(CURDIR)/work/demo
FUZZ_SECONDS ?= 60

.PHONY: all deps build test demo bench fuzz format-check clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZO_SANITIZE=ON \
	    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

format-check: deps
	scripts/check-format.sh

demo: build
	ZO_DEMO_DIR=$(DEMO_DIR) $(BUILD)/tools/zotool/zotool demo

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZO_TESTS=OFF -DZO_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	bench/run.sh $(BENCH_BUILD)

fuzz:
	@ZO_WITH_FUZZ=1 scripts/install-deps.sh
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DZO_TESTS=OFF -DZO_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) work
