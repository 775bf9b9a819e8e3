# Front door of the build. `make run` builds the program alone and starts it;
# `make test` builds and runs every test, then again under ASan + UBSan, then
# the tests of threaded code (the enumeration and the search) and the whole
# program through a search under TSan;
# `make install` installs the program under PREFIX (below DESTDIR, if set),
# `make uninstall` removes it again; `make readme` rewrites the README's
# tables of keys and settings from docs/usage.txt.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
TSAN_TESTS := doscalls_tests search_tests trovik
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all build run test test-main test-asan test-tsan deps deps-build deps-test deps-bench \
	clean format install uninstall readme

all: build

# What each command needs, and no more (scripts/ensure-deps names the groups):
# the program alone needs the build group; the tests, their trees and the
# benchmarks built with them the test group.
deps: deps-test
deps-build:
	@scripts/ensure-deps build
deps-test:
	@scripts/ensure-deps test
deps-bench:
	@scripts/ensure-deps bench

# A tree made for the program alone (make run) leaves the tests out while
# their packages are missing; the commands that build the tests configure it
# again, requiring them, so it then holds them.
$(BUILD)/CMakeCache.txt: | deps-build
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/CMakeCache.txt: | deps-test
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) $(GENERATOR) \
	  -DCMAKE_BUILD_TYPE=Debug -DTROVIK_SANITIZE=ON -DTROVIK_REQUIRE_TESTS=ON

$(TSAN_BUILD)/CMakeCache.txt: | deps-test
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) $(GENERATOR) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVIK_TSAN=ON -DTROVIK_REQUIRE_TESTS=ON

build: deps-test $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DTROVIK_REQUIRE_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and what it needs, not the tests and benchmarks.
run: deps-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target trovik
	./$(BUILD)/trovik

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps-test $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

test-tsan: deps-test $(TSAN_BUILD)/CMakeCache.txt
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS)

test: test-main test-asan test-tsan

# Only the program and its manual page are built for an install.
install: deps-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target trovik trovik_manpage
	DESTDIR='$(DESTDIR)' scripts/install-tree install '$(BUILD)' '$(PREFIX)'

uninstall:
	DESTDIR='$(DESTDIR)' scripts/install-tree uninstall '$(BUILD)' '$(PREFIX)'

readme: deps-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target trovik-usage
	$(BUILD)/platform/usage/trovik-usage readme docs/usage.txt README.md --update

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
