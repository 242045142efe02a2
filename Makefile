# Entry points: `make run` opens the application; `make test` builds everything
# and runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test clean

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

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
