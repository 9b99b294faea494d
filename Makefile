# Rubblerun: `make run` to play, `make test` to run every test.
# Both install the Debian packages that are missing first.

# Every Debian package the game, its tools, tests and benchmarks need: this is the one list.
PACKAGES := cmake make g++ pkg-config clang libclang-rt-14-dev \
	freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libpng-dev \
	libsdl2-dev libxmp-dev libx11-dev libxtst-dev \
	xvfb xauth libgtest-dev libgmock-dev libbenchmark-dev \
	debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream groff-base man-db

JOBS ?= $(shell nproc)
XVFB_RUN := xvfb-run -a -s "-screen 0 1280x1024x24"
# Tests draw with Mesa's software renderer; no GPU is needed.
TEST_ENV := LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# CI treats every compiler warning as an error; WERROR=ON does the same anywhere.
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)

# $(call run_tests,FOLDER,ENVIRONMENT): ctest in a build folder, under an X server of its own
# when there is no display.
run_tests = cd $(1) && $(TEST_ENV) $(2) $(if $(DISPLAY),,$(XVFB_RUN)) ctest --output-on-failure -j$(JOBS)

.PHONY: all deps build run test test-sanitize play-sanitize bench fuzz data clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	  else \
	    echo "Some packages are missing. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUBBLERUN_WERROR=$(WERROR) >/dev/null
	@cmake --build build -j$(JOBS)

run: build
	@if [ -z "$$DISPLAY" ]; then \
	  echo 'No display here; run the game under Xvfb with: $(XVFB_RUN) build/rubblerun'; \
	  exit 1; \
	fi
	./build/rubblerun

test: build
	@$(call run_tests,build)

test-sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRUBBLERUN_SANITIZE=ON \
	  -DRUBBLERUN_WERROR=$(WERROR) >/dev/null
	@cmake --build build-sanitize -j$(JOBS)
	@$(call run_tests,build-sanitize,$(SANITIZE_ENV))

# Plays the sanitizer build by hand. tests/play-sanitized keeps Mesa's driver loaded to the end
# and sets the sanitizers' options, so that only real faults are reported when the game ends.
play-sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRUBBLERUN_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j$(JOBS) --target rubblerun
	@if [ -z "$$DISPLAY" ]; then \
	  echo 'No display here; play the sanitizer build under Xvfb with: $(XVFB_RUN) tests/play-sanitized'; \
	  exit 1; \
	fi
	./tests/play-sanitized build-sanitize/rubblerun

# Every fuzz target under fuzz/ (clang with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer), all at once for FUZZ_SECONDS each from their seeds in
# fuzz/corpus/<name>/. New inputs they find go to build-fuzz/corpus, which is not committed.
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DRUBBLERUN_FUZZ=ON -DRUBBLERUN_SANITIZE=ON -DRUBBLERUN_WERROR=$(WERROR) \
	  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
	@cmake --build build-fuzz -j$(JOBS) --target fuzzers
	@fuzz/run build-fuzz $(FUZZ_SECONDS)

bench: build
	@for b in build/bench/*/bench_*; do [ -x "$$b" ] && $(TEST_ENV) $(XVFB_RUN) $$b; done

# Regenerates every file in data/ from the tools.
data: build
	@cmake --build build --target data

# Installs the game under PREFIX as Debian lays out games (the command in PREFIX/games);
# DESTDIR=<folder> stages the tree there instead.
PREFIX ?= /usr/local
.PHONY: install uninstall
install: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build build -j$(JOBS) --target rubblerun
	@cmake --install build

# Removes what the last `make install` put in place, and the game's own folders.
uninstall:
	@if [ ! -f build/install_manifest.txt ]; then echo "Nothing installed from this build."; exit 1; fi
	@sed 's|^|$(DESTDIR)|' build/install_manifest.txt | xargs -d '\n' rm -f
	@for d in share/games/rubblerun/data share/games/rubblerun lib/games/rubblerun; do \
	  rmdir "$(DESTDIR)$(PREFIX)/$$d" 2>/dev/null || true; \
	done
	@rm build/install_manifest.txt

# The Debian package, built with its tests (DEB_BUILD_OPTIONS=nocheck skips them) from a copy
# of the sources in build/deb/src, so that nothing is written outside the repository. The
# package and its build records land in build/deb/.
.PHONY: deb test-deb
DEB_FOLDER := build/deb
deb: deps
	@rm -rf $(DEB_FOLDER) && mkdir -p $(DEB_FOLDER)/src
	@git ls-files -z --cached --others --exclude-standard | \
	  tar -cf - --null --no-recursion --ignore-failed-read -T - | tar -xf - -C $(DEB_FOLDER)/src
	@cd $(DEB_FOLDER)/src && \
	  DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" dpkg-buildpackage -b -us -uc
	@ls $(DEB_FOLDER)/rubblerun_*.deb

# Builds the package and checks it: lintian, its contents against a staged install, and the
# game started from the unpacked package.
test-deb: deb build
	@cmake --build build -j$(JOBS) --target test_package
	@cd build && $(TEST_ENV) RUBBLERUN_DEB="$$(ls $(CURDIR)/$(DEB_FOLDER)/rubblerun_*.deb)" \
	  tests/release/test_package

# Pictures of the game for the README, taken from the real game under an X server of its own.
.PHONY: screenshots
screenshots: build
	@cmake --build build -j$(JOBS) --target takescreenshots
	@$(TEST_ENV) build/tests/release/takescreenshots docs

clean:
	rm -rf build build-sanitize build-fuzz
