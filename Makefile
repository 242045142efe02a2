# Entry points: `make run` opens the application; `make test` builds everything
# and runs every test; `make bench` prints the figures (bench/README.md).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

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

# The first run builds the large set through the services (cached under
# $(BUILD_DIR)/bench-data); BENCH_SIZES=small gives a quick run.
bench: build
	bash scripts/install-bench-deps.sh
	bash bench/run.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
