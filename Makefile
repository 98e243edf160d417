# Set-up and everyday commands. `make demo` and `make test` work on a fresh machine:
# each configures its own build tree on first use.
CXX_COMPILER ?= clang++
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DCMAKE_CXX_COMPILER=$(CXX_COMPILER)

.PHONY: all build test demo bench clean format

all: build

build/build.ninja:
	cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_TESTS=OFF -DTARNEL_BENCH=ON

build: build/build.ninja
	cmake --build build -j $(JOBS)

build-test/build.ninja:
	cmake -S . -B build-test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DTARNEL_SANITIZE=ON -DTARNEL_TESTS=ON

test: build-test/build.ninja
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest -j $(JOBS) --output-on-failure --timeout 600

demo: build
	./scripts/demo.sh build

bench: build
	./scripts/bench.sh build

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-test
