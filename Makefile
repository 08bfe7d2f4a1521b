# Set-up, build, test and run. `make run` and `make test` do everything from a
# fresh Debian machine; both install what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages for building, the unit tests, the end-to-end tests and `make run`.
# qt6-wayland runs the program on Wayland; weston is the compositor of its test.
# at-spi2-core, dbus-daemon and libglib2.0-bin (gdbus) are the accessibility bus
# and the screen reader's side of its test. qt6-tools-dev builds the Designer
# plugin; doxygen and qt6-documentation-tools (qhelpgenerator) the API
# reference. libxcb-damage0-dev and libxcb-xfixes0-dev build the benchmarks'
# tools that count what the X server draws. qt6-declarative-dev builds the QML
# module; the qml6-module packages run it (QtQml, QtQuick, QtQuick.Window) and
# its Qt Quick tests (QtTest, which needs QtQml.WorkerScript).
DEPS := g++ cmake ninja-build pkg-config qt6-base-dev qt6-wayland qt6-tools-dev libjpeg62-turbo-dev libgtest-dev \
        libbenchmark-dev libxcb1-dev libxcb-shape0-dev libxcb-damage0-dev libxcb-xfixes0-dev fonts-wine xvfb xauth openbox xcompmgr \
        xdotool x11-utils x11-xserver-utils imagemagick wmctrl weston \
        at-spi2-core dbus-daemon libglib2.0-bin doxygen qt6-documentation-tools \
        libarchive-dev qt6-declarative-dev qml6-module-qtqml qml6-module-qtquick qml6-module-qtquick-window \
        qml6-module-qttest qml6-module-qtqml-workerscript

# Pairs of runs of the media panel against its plain-Qt peer in `make bench`
# (bench/versus.sh); 5 or more for figures worth quoting.
VERSUS_PAIRS ?= 3

# How long apt waits for another package manager to let go of its locks.
APT_LOCK_WAIT ?= 900

.PHONY: deps build test unit-test sanitize run bench install install-lib docs clean

# Another package manager (unattended upgrades, a second build) may hold the
# package locks: apt-get waits for the dpkg lock itself; the lists lock of
# `apt-get update` is waited for here, as long.
deps:
	@missing=$$(for p in $(DEPS); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  waited=0; \
	  until out=$$($(SUDO) apt-get -o DPkg::Lock::Timeout=$(APT_LOCK_WAIT) update -q 2>&1); do \
	    if ! printf '%s' "$$out" | grep -q 'Could not get lock' || [ $$waited -ge $(APT_LOCK_WAIT) ]; then \
	      printf '%s\n' "$$out" >&2; exit 1; \
	    fi; \
	    [ $$waited -gt 0 ] || echo "Waiting for another package manager to finish..."; \
	    sleep 5; waited=$$((waited + 5)); \
	  done; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$(APT_LOCK_WAIT) install -y -q $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j 1

unit-test: build
	cd $(BUILD) && ctest --output-on-failure -LE e2e

# Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer; any finding fails.
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVY_SANITIZE=ON \
	  -DVY_BUILD_BENCH=OFF -DVY_BUILD_TOOLS=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -LE 'e2e|package'

run: build
	@if [ -x $(BUILD)/app/vydemo ]; then \
	  tools/run-demo.sh $(BUILD); \
	else \
	  echo "The demo program comes with a later step; the control library and its tests are built."; \
	fi

bench: build
	$(BUILD)/bench/vybench
	QT_QPA_PLATFORM=offscreen:configfile=$(CURDIR)/bench/screen-200.json $(BUILD)/bench/vybench \
	  --benchmark_filter='(PrepareBackImage|FreshFilledBuffer)/w:653/|HoverFrame'
	bench/hover.sh $(BUILD)/bench/vydemo-trace
	BUILD=$(BUILD) bench/versus.sh $(VERSUS_PAIRS)

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

# The libraries, their headers and packages alone, built for release in a
# folder of their own: `make install-lib PREFIX=/opt/vy` (SHARED=ON for shared
# libraries, DESIGNER=ON for the Designer plugin as well).
LIB_BUILD ?= build-release
install-lib: deps
	cmake -S . -B $(LIB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=$(or $(SHARED),OFF) \
	  -DVY_BUILD_APP=OFF -DVY_BUILD_TESTS=OFF -DVY_BUILD_BENCH=OFF -DVY_BUILD_TOOLS=OFF \
	  -DVY_BUILD_DESIGNER=$(or $(DESIGNER),OFF)
	cmake --build $(LIB_BUILD) -j $(JOBS)
	cmake --install $(LIB_BUILD) --prefix $(or $(PREFIX),/usr/local)

# The API reference from the public headers: HTML and a Qt help file (.qch) in
# $(BUILD)/docs/, installed with the package under share/doc/vy/.
docs: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target docs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(LIB_BUILD)
