# make run | make test | make bench | make screenshot | make soak | make package
BUILD ?= build
ASAN  ?= build-asan
JOBS  ?= $(shell nproc)

.PHONY: all deps test-deps build run test test-asan bench screenshot soak package clean

all: build

# What building and running need; the tests add their tools (window managers, Xvfb, lintian...).
deps:
	@tools/install-deps.sh run

test-deps:
	@tools/install-deps.sh test

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/orrery

# Every test of the normal build, then the test programs again under ASan and UBSan.
test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

test-asan: test-deps
	tools/sanitize.sh $(ASAN) $(JOBS)

bench: build test-deps
	bench/run.sh $(BUILD)

screenshot: build test-deps
	tools/with-x.sh tools/screenshot.sh $(BUILD)/src/app/orrery out/screenshots

soak: build test-deps
	tools/soak.sh $(BUILD)

# The Debian package, in out/package/.
package: build test-deps
	cpack -G DEB --config $(BUILD)/CPackConfig.cmake -B out/package

clean:
	rm -rf $(BUILD) $(ASAN) out
