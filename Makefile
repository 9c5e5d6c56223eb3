# The two commands of the README: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
ASAN_DIR := build/asan
REL_DIR := build/release
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
WEB_DIR := build/web
WEB_PORT ?= 8765

.PHONY: setup test bench run build release contact-sheet fuzz clean web serve-web

setup:
	@bash tools/setup.sh

$(ASAN_DIR)/CMakeCache.txt:
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DMC_SANITIZE=ON -DMC_BENCH=OFF

$(REL_DIR)/CMakeCache.txt:
	cmake -S . -B $(REL_DIR) -DCMAKE_BUILD_TYPE=Release -DMC_TESTS=OFF

build: setup $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) -j $(JOBS)

release: setup $(REL_DIR)/CMakeCache.txt
	cmake --build $(REL_DIR) -j $(JOBS)

# The browser test among them needs the page.
test: build web
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

bench: release
	@bash tools/run-benchmarks.sh $(REL_DIR)

run: release
	@bash tools/run-game.sh $(REL_DIR)

# Each fuzz target for FUZZ_SECONDS, built with clang in its own tree, seeded with the built files.
fuzz: setup $(REL_DIR)/CMakeCache.txt
	cmake --build $(REL_DIR) --target assets -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash tools/run-fuzz.sh $(FUZZ_DIR) $(REL_DIR)/resources

# One PNG per atlas and one of the pictures, each image named under it, for looking the art over.
contact-sheet: setup $(REL_DIR)/CMakeCache.txt
	cmake --build $(REL_DIR) --target assets mc_contact_sheet -j $(JOBS)
	$(REL_DIR)/tools/assetbuild/mc_contact_sheet $(REL_DIR)/resources build/contact-sheet

# The game as a web page in $(WEB_DIR)/page; the asset tools run natively in the release build.
web: setup $(REL_DIR)/CMakeCache.txt
	cmake --build $(REL_DIR) --target assets -j $(JOBS)
	@bash tools/build-web.sh $(WEB_DIR) $(REL_DIR)/resources

serve-web: web
	node host/web/serve.mjs $(WEB_DIR)/page $(WEB_PORT)

clean:
	rm -rf build
