# make run   - install what is missing, build Release, assemble dist/, start dist/kovla
# make test  - install what is missing, build with AddressSanitizer and UBSan, run every test
# make bench - build Release and run the benchmarks
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache

.PHONY: setup release asan run test bench dist clean

setup:
	@tools/setup

release: setup
	@cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build/release -j $(JOBS)

asan: setup
	@cmake -S . -B build/asan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DKOVLA_SANITIZE=ON >/dev/null
	@cmake --build build/asan -j $(JOBS)

dist: release
	@rm -rf dist && mkdir -p dist
	@cp build/release/kovla dist/
	@cp build/release/data.win dist/
	@echo "dist/ assembled"

run: dist
	@cd dist && ./kovla

test: asan
	@cd build/asan && ctest -j $(JOBS) --output-on-failure

bench: release
	@build/release/bench/kovla_bench

clean:
	@rm -rf build dist
