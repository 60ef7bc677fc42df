# Set-up, build and test in one command each; works on a fresh Debian 12 machine as root.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= OFF

.PHONY: all deps configure build run gui screenshots test clean sanitize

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
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DJEXQCC_SANITIZE=$(SANITIZE) >/dev/null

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

sanitize:
	@$(MAKE) test BUILD=build-asan BUILD_TYPE=Debug SANITIZE=ON

clean:
	rm -rf $(BUILD) build-asan
