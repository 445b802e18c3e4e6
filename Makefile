# make run | make test | make bench | make screenshot
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps build run test bench screenshot clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/orrery

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	bench/run.sh $(BUILD)

screenshot: build
	tools/with-x.sh tools/screenshot.sh $(BUILD)/src/app/orrery out/screenshots

clean:
	rm -rf $(BUILD) out
