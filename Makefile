# Set-up and everyday commands. Every target first installs whatever Debian packages are missing.
# Tests run in a sanitizer build (build/); the demonstration and installs use a plain Release build
# of the library, zotool and the Python module only (build-release/), which is quicker to make and
# links into any program.
BUILD      ?= build
RELEASE_BUILD ?= build-release
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
DEMO_DIR   ?= $(CURDIR)/work/demo
FUZZ_SECONDS ?= 60
PREFIX     ?= /usr/local
# Builds share compiled objects through ccache when it is there.
CCACHE     := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: all deps build test demo release install bench fuzz format-check clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZO_SANITIZE=ON \
	    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" $(CCACHE)

$(RELEASE_BUILD)/build.ninja:
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZO_TESTS=OFF $(CCACHE)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

format-check: deps
	scripts/check-format.sh

release: deps $(RELEASE_BUILD)/build.ninja
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

demo: release
	ZO_DEMO_DIR=$(DEMO_DIR) $(RELEASE_BUILD)/tools/zotool/zotool demo

# The prefix is also compiled in (where programs other than zotool find the data files), so the
# tree is configured for it before it is built.
install: deps $(RELEASE_BUILD)/build.ninja
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_INSTALL_PREFIX="$(abspath $(PREFIX))"
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	cmake --install $(RELEASE_BUILD)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZO_TESTS=OFF -DZO_BENCH=ON -DZO_IPO=ON $(CCACHE)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	bench/run.sh $(BENCH_BUILD)

fuzz:
	@ZO_WITH_FUZZ=1 scripts/install-deps.sh
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DZO_TESTS=OFF -DZO_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) work
