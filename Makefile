# Entry points: `make run` opens the application; `make test` builds everything
# (the Windows program too) and runs every test; `make bench` prints the
# figures (bench/README.md); `make windows-runner` cross-builds pellwick.exe alone.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean windows-runner

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds the launcher with app.so and opens the window on the user's display.
run: configure
	cmake --build $(BUILD_DIR) --target pellwick -j $(JOBS)
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "No display found. On a machine without one, run: xvfb-run make run" >&2; exit 1; fi
	$(BUILD_DIR)/runner/pellwick

# pellwick.exe for Windows with its stand-in engine, cross-built with MinGW-w64
# into $(BUILD_DIR)/windows-runner/bin (`make build` builds it too when the
# cross compiler is installed; `make test` runs its tests under wine).
windows-runner: deps
	cmake -S runner/windows -B $(BUILD_DIR)/windows-runner -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/runner/windows/toolchain-mingw64.cmake
	cmake --build $(BUILD_DIR)/windows-runner -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The first run builds the large set through the services (cached under
# $(BUILD_DIR)/bench-data); BENCH_SIZES=small gives a quick run.
bench: build
	bash scripts/install-bench-deps.sh
	bash bench/run.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
