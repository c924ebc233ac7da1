# Two commands for a fresh Debian machine:
#   make run    builds vesk.exe and starts it (under Wine on Linux)
#   make test   installs what is missing, checks the sources' format, builds every tree and runs every test
#   make bench  benchmarks the scan against the limit probe and other tools (not part of make test)
#   make dist   packs the Windows programs for users: dist/vesk-<version>-windows-x64.zip and SHA256SUMS
#   make screenshots  renders the window's views from fixture states to $(BUILD)/win/screenshots/*.png
#   make fuzz   runs every libFuzzer target for FUZZ_SECONDS (default 60) over a copy of its corpus,
#               then soaks the scan engine's stress test for STRESS_ITERATIONS seeds under ThreadSanitizer
# The trees: build/native (g++), build/asan (AddressSanitizer + UBSan), build/tsan (ThreadSanitizer),
# build/win (MinGW-w64, tests under Wine) and build/fuzz (clang, libFuzzer + AddressSanitizer + UBSan).

BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
STRESS_ITERATIONS ?= 500
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_WERROR=$(if $(filter true,$(CI)),ON,OFF)
CTEST_FLAGS := --output-on-failure -j $(JOBS) --timeout 600

.PHONY: all test deps native asan tsan win fuzz-build fuzz run bench screenshots dist clean FORCE

all: native win

deps:
	@./tools/install-deps.sh

# A tree is configured again when its flags change (CI=true turns on -Werror): configure-flags holds
# them and is rewritten only when they differ (or the tree has no cache), and the configure step
# depends on it. Its mark is a file of its own: cmake leaves an unchanged CMakeCache.txt alone, and a
# touched one would make every build configure again. The build target is named $(3) when given, else
# after the tree.
define tree
$(BUILD)/$(1)/configure-flags: FORCE
	@mkdir -p $(BUILD)/$(1)
	@[ -f $(BUILD)/$(1)/CMakeCache.txt ] && echo '$(CMAKE_FLAGS) $(2)' | cmp -s - $$@ || \
	  echo '$(CMAKE_FLAGS) $(2)' >$$@

$(BUILD)/$(1)/configured: $(BUILD)/$(1)/configure-flags
	cmake -S . -B $(BUILD)/$(1) $(CMAKE_FLAGS) $(2)
	@touch $$@

$(or $(3),$(1)): $(BUILD)/$(1)/configured
	cmake --build $(BUILD)/$(1) -j $(JOBS)
endef

$(eval $(call tree,native,))
$(eval $(call tree,asan,-DVESK_SANITIZE=address -DVESK_BENCH=OFF))
$(eval $(call tree,tsan,-DVESK_SANITIZE=thread -DVESK_BENCH=OFF))
$(eval $(call tree,win,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake))
$(eval $(call tree,fuzz,-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVESK_FUZZ=ON -DVESK_BENCH=OFF,fuzz-build))

test: deps
	./tools/check-format.sh
	$(MAKE) native asan tsan win fuzz-build
	ctest --test-dir $(BUILD)/native $(CTEST_FLAGS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(BUILD)/asan $(CTEST_FLAGS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(BUILD)/tsan $(CTEST_FLAGS)
	./fuzz/run.sh $(BUILD)/fuzz check 10
	./tools/wine-tests.sh $(BUILD)/win $(CTEST_FLAGS)

fuzz: deps
	$(MAKE) fuzz-build tsan
	./fuzz/run.sh $(BUILD)/fuzz explore $(FUZZ_SECONDS)
	TSAN_OPTIONS=halt_on_error=1 VESK_STRESS_ITERATIONS=$(STRESS_ITERATIONS) $(BUILD)/tsan/tests/core/scan_stress_test

run: deps win
	./tools/run.sh $(BUILD)/win

bench: deps native
	./bench/run.sh $(BUILD)/native

# Nothing is published: the zip and its checksum stay in dist/.
dist: deps win
	python3 tools/make-dist.py $(BUILD)/win dist

screenshots: win
	mkdir -p $(BUILD)/win/screenshots
	cd $(BUILD)/win && $(CURDIR)/tools/wine-run.sh tests/platform_win/paint/vesk_screenshots.exe screenshots </dev/null; \
	  rc=$$?; WINEPREFIX=$$PWD/wineprefix wineserver -k >/dev/null 2>&1; exit $$rc

clean:
	rm -rf $(BUILD) dist
