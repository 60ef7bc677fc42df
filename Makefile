# Set-up, build and test in one command each; works on a fresh Debian 12 machine as root.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
FUZZ ?= OFF
# The C++ compiler of the build directory (empty: CMake's choice).
COMPILER ?=
# The sanitizer and fuzzer build: clang with AddressSanitizer, UBSan and libFuzzer coverage.
SANITIZE_BUILD ?= build-asan
# Seconds every fuzzer runs in `make fuzz`, and in the CI run.
FUZZ_SECONDS ?= 600
CI_FUZZ_SECONDS ?= 45

.PHONY: all deps configure build run gui screenshots test clean sanitize sanitize-build fuzz ci

all: build

deps:
	@missing=""; \
	for p in $$(grep -v '^#' packages.txt); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DJEXQCC_SANITIZE=$(SANITIZE) \
	  -DJEXQCC_FUZZ=$(FUZZ) $(if $(COMPILER),-DCMAKE_CXX_COMPILER=$(COMPILER)) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@sh examples/run-example.sh $(BUILD)

# Opens the front end on a copy of the example project (in out/hello, so
# compiles and edits leave examples/ alone).
gui: build
	@mkdir -p out && rm -rf out/hello && cp -r examples/hello out/hello
	@cd out/hello && $(abspath $(BUILD))/jexqcc

# Retakes the README's screenshots under Xvfb.
screenshots: build
	@bash tools/screenshots/take-screenshots.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$$(nproc)

# Every test (the front end's included) and the replay of the kept fuzz inputs under the sanitizers.
sanitize:
	@$(MAKE) test BUILD=$(SANITIZE_BUILD) BUILD_TYPE=Debug SANITIZE=ON FUZZ=ON COMPILER=clang++

sanitize-build:
	@$(MAKE) build BUILD=$(SANITIZE_BUILD) BUILD_TYPE=Debug SANITIZE=ON FUZZ=ON COMPILER=clang++

# Every fuzzer at once for FUZZ_SECONDS on the machine's cores; new findings are kept under tests/fuzz/.
fuzz: sanitize-build
	@sh fuzz/run-fuzzers.sh $(SANITIZE_BUILD) $(FUZZ_SECONDS)

# What CI runs: the tests, the tests under the sanitizers, then every fuzzer briefly.
ci:
	@$(MAKE) test
	@$(MAKE) sanitize
	@$(MAKE) fuzz FUZZ_SECONDS=$(CI_FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
