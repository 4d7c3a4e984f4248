# make run   - install what is missing, build Release, assemble dist/, start dist/kovla
# make test  - install what is missing, build with AddressSanitizer and UBSan (and Release, whose
#              program the idle check measures), run every test, then the threaded tests under
#              ThreadSanitizer
# make tsan  - build and run only the threaded tests under ThreadSanitizer
# make bench - build Release and run the benchmarks (installs node and its ws package first)
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache

.PHONY: setup release asan tsan run test bench dist clean

setup:
	@tools/setup

release: setup
	@cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build/release -j $(JOBS)

asan: setup
	@cmake -S . -B build/asan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DKOVLA_SANITIZE=ON >/dev/null
	@cmake --build build/asan -j $(JOBS)

# Only the threaded-test program: no benchmarks, fuzz targets, data.win or e2e.
tsan: setup
	@cmake -S . -B build/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DKOVLA_TSAN=ON \
		-DKOVLA_TESTS=OFF -DKOVLA_BENCH=OFF -DKOVLA_DATAWIN=OFF >/dev/null
	@cmake --build build/tsan -j $(JOBS) --target kovla_tsan_tests
	@cd build/tsan && ctest -j $(JOBS) -L tsan --output-on-failure

dist: release
	@rm -rf dist && mkdir -p dist
	@cp build/release/kovla dist/
	@cp build/release/data.win dist/
	@cp build/release/libdllextension.so dist/
	@cp -r bridge dist/
	@echo "dist/ assembled"

run: dist
	@cd dist && ./kovla

test: asan release
	@cd build/asan && KOVLA_IDLE_EXE=$(CURDIR)/build/release/kovla ctest -j $(JOBS) --output-on-failure
	@$(MAKE) --no-print-directory tsan

bench: release
	@tools/setup --bench
	@build/release/bench/kovla_bench
	@build/release/bench/kovla_app_bench

clean:
	@rm -rf build dist
