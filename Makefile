# Set-up, build, test and run. `make run` and `make test` do everything from a
# fresh Debian machine; both install what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages for building, the unit tests, the end-to-end tests and `make run`.
# qt6-wayland runs the program on Wayland; weston is the compositor of its test.
# at-spi2-core, dbus-daemon and libglib2.0-bin (gdbus) are the accessibility bus
# and the screen reader's side of its test.
DEPS := g++ cmake ninja-build pkg-config qt6-base-dev qt6-wayland libjpeg62-turbo-dev libgtest-dev \
        libbenchmark-dev libxcb1-dev libxcb-shape0-dev fonts-wine xvfb xauth openbox xcompmgr \
        xdotool x11-utils x11-xserver-utils imagemagick wmctrl weston \
        at-spi2-core dbus-daemon libglib2.0-bin libarchive-dev

.PHONY: deps build test unit-test sanitize run bench install clean

deps:
	@missing=$$(for p in $(DEPS); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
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

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
