# The front door: `make run` starts the viewer, `make test` runs every test.
# Both install the Debian packages that are missing first.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
# A regular expression of tests that `make test` leaves out (ctest -E).
TESTS_LEFT_OUT ?=
comma := ,

configure = cmake -S . -B $(1) -G Ninja $(2) $(CMAKE_FLAGS) >/dev/null
build = cmake --build $(1) -j $(JOBS)
# The whole suite, failing too when its tests leave X servers' files or
# runtime folders behind in /tmp.
leaves_nothing = python3 tests/suite/leaves_nothing.py

.PHONY: all deps build run test test-wayland test-debian12 test-debian13 test-arm64 \
	test-asan test-tsan fuzz bench format install package clean

all: build

deps:
	@scripts/install-deps

build: deps
	@$(call configure,build,-DCMAKE_BUILD_TYPE=Release)
	@$(call build,build)

run: build
	@scripts/run-viewer build/app/quilvex

test: build
	$(leaves_nothing) ctest --test-dir build --output-on-failure -j $(JOBS) \
		$(if $(TESTS_LEFT_OUT),-E '$(TESTS_LEFT_OUT)')

test-wayland: build
	$(leaves_nothing) ctest --test-dir build --output-on-failure -j $(JOBS) \
		-R 'e2e_(weston|mutter|kwin_wayland|sway)_'

test-debian12:
	@JOBS=$(JOBS) scripts/test-in-chroot bookworm

test-debian13:
	@JOBS=$(JOBS) scripts/test-in-chroot trixie

# Debian 12 on arm64, emulated by qemu-user on any other machine.
test-arm64:
	@JOBS=$(JOBS) TESTS_LEFT_OUT='$(TESTS_LEFT_OUT)' \
		scripts/test-in-chroot bookworm arm64

test-asan: deps
	@$(call configure,build-asan,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQUILVEX_SANITIZE=address$(comma)undefined -DQUILVEX_BENCH=OFF)
	@$(call build,build-asan)
	LSAN_OPTIONS="suppressions=$(CURDIR)/scripts/lsan.supp" \
		$(leaves_nothing) ctest --test-dir build-asan --output-on-failure \
		-j $(JOBS)

test-tsan: deps
	@$(call configure,build-tsan,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQUILVEX_SANITIZE=thread -DQUILVEX_BENCH=OFF)
	@$(call build,build-tsan)
	TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp halt_on_error=1" \
		$(leaves_nothing) ctest --test-dir build-tsan --output-on-failure \
		-j $(JOBS)

fuzz: deps
	@$(call configure,build-fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILVEX_FUZZ=ON \
		-DQUILVEX_TESTS=OFF \
		-DQUILVEX_BENCH=OFF)
	@$(call build,build-fuzz)
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

bench: build
	@scripts/run-benchmarks build

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

install: build
	cmake --install build

package: build
	cd build && cpack -G DEB

clean:
	rm -rf build build-asan build-tsan build-fuzz
