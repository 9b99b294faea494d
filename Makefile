# Rubblerun: `make run` to play, `make test` to run every test.
# Both install the Debian packages that are missing first, each only the groups it needs.

# Every Debian package (bookworm) the game, its tools, tests, fuzzer and package need: this is
# the one list, in groups by purpose. Add a package to the group that needs it.
# Playing: the compiler, CMake and the game's libraries with their headers (make run, make
# install, make data).
PACKAGES_PLAY := cmake make g++ pkg-config
PACKAGES_PLAY += libglut-dev libglu1-mesa-dev libgl1-mesa-dri libpng-dev
PACKAGES_PLAY += libsdl2-dev libxmp-dev
# The tests and benchmarks add these (make test, make test-sanitize, make bench, make screenshots).
PACKAGES_TEST := libx11-dev libxtst-dev xvfb xauth
# The GL 1.1 layer's tests, and rubblerun-gles (make run-gles), draw on OpenGL ES 2 through EGL:
# its headers and loader, and Mesa's EGL driver, which the loader only recommends. The layer
# looks its ES 2 entry points up through EGL, so no ES 2 library or header is needed. Its
# stroke font is read from freeglut's source package, which dpkg-source unpacks.
PACKAGES_GLES := libegl-dev libegl-mesa0 dpkg-dev
PACKAGES_TEST += $(PACKAGES_GLES)
# The full-screen test needs a window manager that honours the full-screen hint.
PACKAGES_TEST += openbox
PACKAGES_TEST += libgtest-dev libgmock-dev libbenchmark-dev
PACKAGES_TEST += desktop-file-utils appstream groff-base man-db
# The harness's test without a terminal hides /dev/pts with mount, which a minimal Debian lacks.
PACKAGES_TEST += mount
# The fuzzer adds these (make fuzz).
PACKAGES_FUZZ := clang libclang-rt-dev
# The texture's fuzz target uploads into a context of Mesa's made through EGL, with no window.
PACKAGES_FUZZ += libegl-dev libegl-mesa0
# The Debian package and its checks add these to the tests' (make deb, make test-deb):
# dpkg-buildpackage checks that build-essential is installed, and make deb copies the files git
# tracks.
PACKAGES_DEB := build-essential git debhelper dpkg-dev fakeroot lintian
# The tests on the Debian releases after this one (make test-debian) add the chroot builder and
# the compressor of its cached tarballs.
PACKAGES_DEBIAN := mmdebstrap zstd
# The formatting check (make check-format) needs clang-format alone, at the version that
# formatted the tree.
PACKAGES_FORMAT := clang-format-14
PACKAGES := $(PACKAGES_PLAY) $(PACKAGES_TEST) $(PACKAGES_FUZZ) $(PACKAGES_DEB) $(PACKAGES_DEBIAN) \
	$(PACKAGES_FORMAT)

# What the Windows build (make windows, make test-windows) needs besides: the mingw-w64 posix
# compilers and zlib, apt-get source's unpacker, GoogleTest's sources, the installer builder, the
# zip packer and Wine for the tests. Installed only by those targets.
WINDOWS_PACKAGES := cmake make gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
	libz-mingw-w64-dev dpkg-dev googletest nsis zip wine64

# What the browser build (make web, make play-web, make test-web) needs besides: emscripten,
# apt-get source's unpacker, Node to run the compiler and the tests, and chromium, headless, for
# the tests. npm installs the tests' browser driver (tests/web/package.json) into the build
# folder; it comes with Debian's npm package, or with the Node that is installed instead of
# Debian's. Installed only by those targets.
WEB_PACKAGES := cmake make emscripten dpkg-dev nodejs chromium

JOBS ?= $(shell nproc)
# An X server of a command's own, on a display number the server picks (tests/with-xvfb).
XVFB_RUN := $(CURDIR)/tests/with-xvfb
# Tests draw with Mesa's software renderer and play to SDL's dummy audio driver; no GPU or sound
# device is needed. The sanitizers' options are fuzz/run's too.
TEST_ENV := $(shell sh tests/test-environment)
SANITIZE_ENV := $(shell sh tests/sanitizer-environment)
# CI treats every compiler warning as an error; WERROR=ON does the same anywhere.
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)

# As root in a tree that belongs to someone else (sudo make install), whatever writes in the
# tree runs as its owner, so that nothing in it is left owned by root for the owner's next make.
TREE_OWNER := $(subst :, ,$(shell stat -c %u:%g "$(CURDIR)"))
AS_OWNER := $(if $(and $(filter 0,$(shell id -u)),$(filter-out 0,$(firstword $(TREE_OWNER)))),\
	setpriv --reuid=$(firstword $(TREE_OWNER)) --regid=$(lastword $(TREE_OWNER)) --clear-groups)

# $(call run_tests,FOLDER,ENVIRONMENT): ctest in a build folder, under an X server of its own
# when there is no display.
run_tests = cd $(1) && $(AS_OWNER) env $(TEST_ENV) $(2) $(if $(DISPLAY),,$(XVFB_RUN)) \
	ctest --output-on-failure -j$(JOBS)

# $(call configure,FOLDER,OPTIONS): configures a build folder, quietly. A folder that no test
# target has configured gets no tests from $(call no_tests,FOLDER), so that playing needs none
# of their packages; one that a test target has configured keeps them.
configure = $(AS_OWNER) cmake -S . -B $(1) $(2) >/dev/null
no_tests = $(if $(wildcard $(1)/CMakeCache.txt),,-DBUILD_TESTING=OFF)
RELEASE := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUBBLERUN_WERROR=$(WERROR)
SANITIZED := -DCMAKE_BUILD_TYPE=Debug -DRUBBLERUN_SANITIZE=ON

# $(call need_display,WHAT,COMMAND): stops with the command that runs it under Xvfb when there
# is no display.
need_display = if [ -z "$$DISPLAY" ]; then \
	  echo 'No display here; $(1) under Xvfb with: $(XVFB_RUN) $(2)'; exit 1; fi

# $(call install_missing,PACKAGES): installs the packages of the list that are missing, as root
# directly; as anyone else it prints the one command to run and stops. What they only recommend
# is left out: nothing here needs it.
install_missing = missing=""; \
	for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive \
	      apt-get install -y -q --no-install-recommends $$missing; \
	  else \
	    echo "Some packages are missing. Install them with:"; \
	    echo "  sudo apt-get install -y --no-install-recommends$$missing"; \
	    exit 1; \
	  fi; \
	fi

.PHONY: all deps deps-play deps-gles deps-test deps-fuzz deps-deb deps-format build build-all run \
	run-gles test \
	test-sanitize play-sanitize bench fuzz fuzz-keep data check-format clean

all: build

deps:
	@$(call install_missing,$(PACKAGES))
deps-play:
	@$(call install_missing,$(PACKAGES_PLAY))
deps-gles:
	@$(call install_missing,$(PACKAGES_PLAY) $(PACKAGES_GLES))
deps-test:
	@$(call install_missing,$(PACKAGES_PLAY) $(PACKAGES_TEST))
deps-fuzz:
	@$(call install_missing,$(PACKAGES_PLAY) $(PACKAGES_FUZZ))
deps-deb:
	@$(call install_missing,$(PACKAGES_PLAY) $(PACKAGES_TEST) $(PACKAGES_DEB))
deps-format:
	@$(call install_missing,$(PACKAGES_FORMAT))

# The game alone.
build: deps-play
	@$(call configure,build,$(RELEASE) $(call no_tests,build))
	@$(AS_OWNER) cmake --build build -j$(JOBS) --target rubblerun

# The game with every test, tool and benchmark.
build-all: deps-test
	@$(call configure,build,$(RELEASE) -DBUILD_TESTING=ON)
	@$(AS_OWNER) cmake --build build -j$(JOBS)

run: build
	@$(call need_display,run the game,build/rubblerun)
	./build/rubblerun

# The game drawn through our GL 1.1 layer on OpenGL ES 2, as the web build draws it, to compare
# by eye with make run's.
run-gles: deps-gles
	@$(call configure,build,$(RELEASE) -DRUBBLERUN_FIXEDGL=ON $(call no_tests,build))
	@$(AS_OWNER) cmake --build build -j$(JOBS) --target rubblerun-gles
	@$(call need_display,run the game,build/rubblerun-gles)
	./build/rubblerun-gles

test: build-all
	@$(call run_tests,build)

test-sanitize: deps-test
	@$(call configure,build-sanitize,$(SANITIZED) -DRUBBLERUN_WERROR=$(WERROR) -DBUILD_TESTING=ON)
	@$(AS_OWNER) cmake --build build-sanitize -j$(JOBS)
	@$(call run_tests,build-sanitize,$(SANITIZE_ENV))

# Plays the sanitizer build by hand. tests/play-sanitized keeps Mesa's driver loaded to the end
# and sets the sanitizers' options, so that only real faults are reported when the game ends.
play-sanitize: deps-play
	@$(call configure,build-sanitize,$(SANITIZED) $(call no_tests,build-sanitize))
	@$(AS_OWNER) cmake --build build-sanitize -j$(JOBS) --target rubblerun
	@$(call need_display,play the sanitizer build,tests/play-sanitized)
	./tests/play-sanitized build-sanitize/rubblerun

# Every fuzz target under fuzz/ (clang with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer): first on each of its seeds in fuzz/corpus/<name>/, then all at
# once for FUZZ_SECONDS each from them. New inputs they find go to build-fuzz/corpus, which is
# not committed; make fuzz-keep merges those that reach new code into the seeds, to commit.
FUZZ_SECONDS ?= 60
fuzz: deps-fuzz
	@$(call configure,build-fuzz,$(RELEASE) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DRUBBLERUN_FUZZ=ON -DRUBBLERUN_SANITIZE=ON \
	  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link)
	@$(AS_OWNER) cmake --build build-fuzz -j$(JOBS) --target fuzzers
	@$(AS_OWNER) fuzz/run build-fuzz $(FUZZ_SECONDS)

fuzz-keep:
	@$(AS_OWNER) fuzz/keep build-fuzz

bench: build-all
	@for b in build/bench/*/bench_*; do \
	  [ -x "$$b" ] && $(AS_OWNER) env $(TEST_ENV) $(XVFB_RUN) $$b; \
	done

# Regenerates every file in data/ from the tools.
data: build
	@$(AS_OWNER) cmake --build build -j$(JOBS) --target data

# Installs the game under PREFIX as Debian lays out games (the command in PREFIX/games);
# DESTDIR=<folder> stages the tree there instead. INSTALL_RECORD notes what was put in place,
# and the prefix, for make uninstall, which reads the prefix back from there.
PREFIX ?= /usr/local
INSTALL_RECORD ?= build/install_record.txt
.PHONY: install uninstall
install: build
	@dist/install --build build --prefix "$(PREFIX)" --destdir "$(DESTDIR)" \
	  --record "$(INSTALL_RECORD)"

# Removes every file the last make install put in place, and the folders it made. A PREFIX or
# DESTDIR given here must be the install's.
uninstall:
	@dist/uninstall --record "$(INSTALL_RECORD)" \
	  $(if $(filter command% environment%,$(origin PREFIX)),--prefix "$(PREFIX)") \
	  $(if $(filter command% environment%,$(origin DESTDIR)),--destdir "$(DESTDIR)")

# The Debian package, built with its tests (DEB_BUILD_OPTIONS=nocheck or
# DEB_BUILD_PROFILES=nocheck builds none of them) from a copy of the sources in DEB_FOLDER/src,
# so that nothing is written outside the repository. The package and its build records land in
# DEB_FOLDER.
# DEB_WITHOUT_TERMINAL=yes builds it as a build daemon's chroot may: without /dev/pts, hidden
# in a mount namespace of its own (a user namespace too as another user than root).
.PHONY: deb test-deb
DEB_FOLDER ?= build/deb
HIDE_TERMINALS = unshare $(if $(filter 0,$(shell id -u)),,--map-root-user) --mount \
	sh -c 'mount -t tmpfs none /dev/pts && exec "$$@"' sh
BUILD_PACKAGE = $(AS_OWNER) env DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" \
	DEB_BUILD_PROFILES="$(DEB_BUILD_PROFILES)" dpkg-buildpackage -b -us -uc
deb: deps-deb
	@$(AS_OWNER) rm -rf $(DEB_FOLDER)
	@$(AS_OWNER) mkdir -p $(DEB_FOLDER)/src
	@$(AS_OWNER) git ls-files -z --cached --others --exclude-standard | \
	  tar -cf - --null --no-recursion --ignore-failed-read -T - | \
	  $(AS_OWNER) tar -xf - -C $(DEB_FOLDER)/src
	@cd $(DEB_FOLDER)/src && \
	if [ "$(DEB_WITHOUT_TERMINAL)" != yes ]; then $(BUILD_PACKAGE); \
	elif $(HIDE_TERMINALS) true 2>/dev/null; then $(HIDE_TERMINALS) $(BUILD_PACKAGE); \
	else echo "No mount namespace to hide /dev/pts in: the package is built with it."; \
	  $(BUILD_PACKAGE); \
	fi
	@ls $(DEB_FOLDER)/rubblerun_*.deb

# Builds the package as a build daemon may, without /dev/pts, and again without its tests, once
# through the nocheck build option and once through the nocheck build profile. Then checks
# them: lintian, the contents against a staged install, the game started from the unpacked
# package, the same bytes with and without the tests, and no test program in the builds without.
NOCHECK_FOLDERS := build/deb-nocheck build/deb-nocheck-profile
test-deb: build-all
	@$(MAKE) --no-print-directory deb DEB_WITHOUT_TERMINAL=yes
	@$(MAKE) --no-print-directory deb DEB_FOLDER=$(word 1,$(NOCHECK_FOLDERS)) \
	  DEB_BUILD_OPTIONS=nocheck
	@$(MAKE) --no-print-directory deb DEB_FOLDER=$(word 2,$(NOCHECK_FOLDERS)) \
	  DEB_BUILD_PROFILES=nocheck
	@$(AS_OWNER) cmake --build build -j$(JOBS) --target test_package
	@cd build && $(AS_OWNER) env $(TEST_ENV) \
	  RUBBLERUN_DEB="$$(ls $(CURDIR)/$(DEB_FOLDER)/rubblerun_*.deb)" \
	  RUBBLERUN_NOCHECK_DEBS="$$(ls $(addsuffix /rubblerun_*.deb,$(abspath $(NOCHECK_FOLDERS))))" \
	  tests/release/test_package

# The README's commands on the Debian releases after this one (tests/test-debian), as root: in
# fresh trixie and sid chroots made by mmdebstrap from this machine's archive, make run's build
# and make test from a clean copy of the tree; in trixie, the bookworm package (build/deb's, or
# made here) must play its music. trixie must pass; a failure on sid is printed as a warning.
# The chroots' tarballs are kept in /var/cache/rubblerun-test-debian for a day.
.PHONY: test-debian
test-debian:
	@$(call install_missing,$(PACKAGES_DEBIAN))
	@JOBS=$(JOBS) tests/test-debian

# Pictures of the game for the README, taken from the real game under an X server of its own.
.PHONY: screenshots
screenshots: build-all
	@$(AS_OWNER) env $(TEST_ENV) build/tests/release/takescreenshots docs

# The Windows game, cross-built with mingw-w64 in build-windows/: the libraries it links are
# built once from Debian's source packages (windows/build-libraries), then the game, its zip
# and its installer (build-windows/game/rubblerun-VERSION-win64.zip and -setup.exe).
.PHONY: windows windows-deps test-windows
WINDOWS_BUILD := build-windows
WINDOWS_CONFIGURE := cmake -S . -B $(WINDOWS_BUILD)/game -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_TOOLCHAIN_FILE=windows/mingw-w64.cmake \
	-DRUBBLERUN_WINDOWS_PREFIX=$(CURDIR)/$(WINDOWS_BUILD)/prefix -DRUBBLERUN_WERROR=$(WERROR)
windows-deps:
	@$(call install_missing,$(WINDOWS_PACKAGES))

windows: windows-deps
	@$(AS_OWNER) env JOBS=$(JOBS) windows/build-libraries $(WINDOWS_BUILD)
	@$(AS_OWNER) $(WINDOWS_CONFIGURE) >/dev/null
	@$(AS_OWNER) cmake --build $(WINDOWS_BUILD)/game -j$(JOBS) --target release
	@ls $(WINDOWS_BUILD)/game/rubblerun-*-win64.zip $(WINDOWS_BUILD)/game/rubblerun-*-setup.exe

# The Windows build's unit tests under Wine, then rubblerun.exe end to end, the zip and the
# installer, driven from this machine by tests/windows (built in build/); then two clean builds
# of the release, which must give the same bytes (windows/test-reproducible).
test-windows: windows deps-test
	@$(AS_OWNER) cmake --build $(WINDOWS_BUILD)/game -j$(JOBS)
	@$(call configure,build,$(RELEASE) -DBUILD_TESTING=ON)
	@$(AS_OWNER) cmake --build build -j$(JOBS) --target test_windows
	@$(AS_OWNER) env JOBS=$(JOBS) windows/test-windows $(WINDOWS_BUILD)/game build
	@$(AS_OWNER) env JOBS=$(JOBS) windows/test-reproducible $(WINDOWS_BUILD)

# The browser game, built with emscripten in build-web/: the libraries it links are built once
# from Debian's source packages (web/build-libraries), then the game through the GL 1.1 layer,
# its page and build-web/rubblerun-VERSION-web.zip. make play-web serves the page on this
# machine; make test-web plays it in headless chromium.
.PHONY: web web-deps play-web test-web bench-web
WEB_BUILD := build-web
WEB_PORT ?= 8000
WEB_CONFIGURE := emcmake cmake -S . -B $(WEB_BUILD)/game -DCMAKE_BUILD_TYPE=Release \
	-DBUILD_TESTING=OFF -DRUBBLERUN_WEB_PREFIX=$(CURDIR)/$(WEB_BUILD)/prefix \
	-DRUBBLERUN_WEB_RELEASE_DIR=$(CURDIR)/$(WEB_BUILD) -DRUBBLERUN_WERROR=$(WERROR)
WEB_ENV := NODE_PATH=/usr/share/nodejs
web-deps:
	@$(call install_missing,$(WEB_PACKAGES))
	@command -v npm >/dev/null 2>&1 || { $(call install_missing,npm); }

web: web-deps
	@$(AS_OWNER) env JOBS=$(JOBS) web/build-libraries $(WEB_BUILD)
	@$(AS_OWNER) env $(WEB_ENV) $(WEB_CONFIGURE) >/dev/null
	@$(AS_OWNER) env $(WEB_ENV) cmake --build $(WEB_BUILD)/game -j$(JOBS) --target release \
	  -- --no-print-directory
	@ls $(WEB_BUILD)/rubblerun-*-web.zip

play-web: web
	@$(AS_OWNER) node tests/web/serve.js $(WEB_BUILD)/game/site/Rubblerun $(WEB_PORT)

# The page in headless chromium, driven by playwright-core (installed by npm into the build
# folder, without a browser of its own), against the native game's frames from build/.
test-web: web deps-test
	@$(AS_OWNER) env JOBS=$(JOBS) tests/web/run $(WEB_BUILD)

# The browser game's figures: download size, start-up against the native game's, frames
# against the refresh and sound underruns under SwiftShader (bench/web).
bench-web: web deps-test
	@$(AS_OWNER) env JOBS=$(JOBS) bench/web/run $(WEB_BUILD)

# Every C++ file as clang-format writes it (tests/check-format names any that is not).
check-format: deps-format
	@tests/check-format

clean:
	rm -rf build build-sanitize build-fuzz $(WINDOWS_BUILD) $(WEB_BUILD)
