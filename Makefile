# Entry points for people and CI. Everything is built by CMake in build/ (or $(BUILD)).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: deps configure build demo check check-asan check-tsan check-exhaustive check-casts bench fuzz format install deb

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash scripts/demo.sh $(BUILD)

check: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE exhaustive

check-asan:
	@$(MAKE) --no-print-directory check BUILD=build-asan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DDOMEWARP_SANITIZE=ON"

# ThreadSanitizer over the same tests: the work pool and everything run on it.
check-tsan:
	@TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp $$TSAN_OPTIONS" $(MAKE) --no-print-directory check BUILD=build-tsan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOMEWARP_TSAN=ON"

check-exhaustive: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L exhaustive

# C-style casts outside platform/, including those g++ misses in extern "C" functions.
check-casts: configure
	@bash scripts/check-casts.sh $(BUILD)

bench: build
	@bash bench/run.sh $(BUILD)

# Every fuzz target for minutes rather than the seconds make check gives them.
fuzz: build
	@bash fuzz/run_long.sh $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The command, its plug-in folder, libplatform, the manual page and bash completion under
# $(DESTDIR)$(PREFIX); the command finds the rest by its own location.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same files under /usr, in $(BUILD)/package/.
deb: build
	@cd $(BUILD) && cpack -G DEB
