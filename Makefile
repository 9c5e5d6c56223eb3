# The two commands of the README: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
ASAN_DIR := build/asan
REL_DIR := build/release
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
WEB_DIR := build/web
WEB_PORT ?= 8765

SOAK_DIR := build/soak
SOAK_MINUTES ?= 10
SOAK_KILLS ?= 1000
SOAK_HOURS ?= 2
SOAK_SAVES ?= 10000
# Short runs from a fresh start, most of their time on the title, where the grown-ups' gate is.
SOAK_GATE_RUNS ?= 10000

# The phone library's trees: for this machine (its checks) and for each ARM processor.
HOST_TRIPLE := $(shell gcc -dumpmachine)
ARM_TRIPLES := aarch64-linux-gnu arm-linux-gnueabihf
LIB_ROOT := build
TEST_ARM_ROOT := build/test-arm

.PHONY: picture-forms setup assets test golden bench run build release soak contact-sheet fuzz clean web serve-web arm test-arm lib-check

# The page's first load, timed under a phone's connection (the browser test counts its bytes).
.PHONY: bench-web
bench-web: web
	cd tests/host/web && { [ -f node_modules/.package-lock.json ] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error; }
	node bench/web/first-load.mjs $(WEB_DIR)/page

setup:
	@bash tools/setup.sh

GENERATOR := -G Ninja

# The release tree's asset tools build the resources; the other trees link to its resource root.
SHARED_ASSETS := -DMC_ASSETS_FROM=$(CURDIR)/$(REL_DIR)

# The sanitizer tree is built with clang: its sanitized compiles take half the time GCC's do, and
# the release, phone and soak trees keep GCC, so both compilers see every file.
SANITIZE_CC := CC=clang-14 CXX=clang++-14
$(ASAN_DIR)/CMakeCache.txt:
	$(SANITIZE_CC) cmake -S . -B $(ASAN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DMC_SANITIZE=ON -DMC_BENCH=OFF $(SHARED_ASSETS)

$(REL_DIR)/CMakeCache.txt:
	cmake -S . -B $(REL_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DMC_TESTS=OFF

assets: setup $(REL_DIR)/CMakeCache.txt
	cmake --build $(REL_DIR) --target assets -j $(JOBS)

build: setup assets $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) -j $(JOBS)

release: setup $(REL_DIR)/CMakeCache.txt
	cmake --build $(REL_DIR) -j $(JOBS)

# Searches every picture's ASTC footprint and WebP form afresh, in a tree of its own, and records
# the choices in assets/picture-forms.txt, which the other builds read (commit it with the art).
FORMS_DIR := build/forms
picture-forms: setup
	cmake -S . -B $(FORMS_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DMC_TESTS=OFF -DMC_SEARCH_FORMS=ON
	cmake --build $(FORMS_DIR) --target assets -j $(JOBS)
	bash tools/picture-forms.sh $(FORMS_DIR)/assets-cache > assets/picture-forms.txt

# The phone library unsanitized for this machine and for arm64, for their checks and the arm64
# play under qemu among the tests.
lib-check: setup assets
	JOBS=$(JOBS) bash tools/target-build.sh $(HOST_TRIPLE) $(LIB_ROOT)/lib-$(HOST_TRIPLE) $(REL_DIR)/resources --library
	JOBS=$(JOBS) bash tools/target-build.sh aarch64-linux-gnu $(LIB_ROOT)/lib-aarch64-linux-gnu $(REL_DIR)/resources --jvm

# The browser test among them needs the page; the phone library's trees build while the other
# tests run (tools/run-tests.sh).
test: build web
	@MAKE="$(MAKE)" bash tools/run-tests.sh $(ASAN_DIR) $(JOBS)

# Records the whole play's hashes (tests/game/bot/whole-play.golden) again, after a change that is
# meant to alter play; the commit says why.
golden: build
	MC_RECORD_GOLDEN=1 ASAN_OPTIONS=detect_leaks=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -R 'WholeGamePlayTest.TheWholePlayMatchesItsRecordedHashes'

$(SOAK_DIR)/CMakeCache.txt:
	cmake -S . -B $(SOAK_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DMC_BENCH=OFF $(SHARED_ASSETS)

# Two games saving SOAK_SAVES times each into one folder while a reader watches the file, the
# random player for SOAK_MINUTES on every core, SOAK_GATE_RUNS short runs that must never open
# the grown-ups' corner (every run checks that), SOAK_KILLS kills during saves, and each scene
# left running for SOAK_HOURS of simulated time with its memory sampled; fault scripts go to
# $(SOAK_DIR)/random-faults, each with the one command that replays it.
soak: setup assets $(SOAK_DIR)/CMakeCache.txt
	cmake --build $(SOAK_DIR) --target mc_random_play mc_settings_race -j $(JOBS)
	$(SOAK_DIR)/tests/engine/settings/mc_settings_race --writers 2 --saves $(SOAK_SAVES)
	$(SOAK_DIR)/tests/game/mc_random_play --minutes $(SOAK_MINUTES) --jobs $(JOBS)
	$(SOAK_DIR)/tests/game/mc_random_play --runs $(SOAK_GATE_RUNS) --events 80 --fresh --jobs $(JOBS)
	$(SOAK_DIR)/tests/game/mc_random_play --kills $(SOAK_KILLS) --jobs $(JOBS)
	$(SOAK_DIR)/tests/game/mc_random_play --long-play $(SOAK_HOURS)

# The whole-game play is timed again against the sanitizer build's game, as the bot tests meet it.
bench: release assets $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) --target meadow-clinic assets -j $(JOBS)
	@bash tools/run-benchmarks.sh $(REL_DIR) $(ASAN_DIR)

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
	@JOBS=$(JOBS) bash tools/build-web.sh $(WEB_DIR) $(REL_DIR)/resources

serve-web: web
	node host/web/serve.mjs $(WEB_DIR)/page $(WEB_PORT)

# libmeadowclinic.so (and the headless host) for arm64 and armhf with Debian's cross compilers;
# the pictures and sounds come from the native release build. arm64's sysroot carries the JVM: its
# JNI suite runs under qemu too.
arm: setup $(REL_DIR)/CMakeCache.txt
	cmake --build $(REL_DIR) --target assets -j $(JOBS)
	@for t in $(ARM_TRIPLES); do \
	  JOBS=$(JOBS) bash tools/target-build.sh $$t $(LIB_ROOT)/lib-$$t $(REL_DIR)/resources \
	    $$([ $$t = aarch64-linux-gnu ] && echo --jvm) || exit 1; \
	  echo "arm: $(LIB_ROOT)/lib-$$t/host/android/libmeadowclinic.so"; \
	  bash tools/check-library.sh $(LIB_ROOT)/lib-$$t/host/android/libmeadowclinic.so $$t- || exit 1; \
	done

# The engine, game, headless and JNI suites built for arm64 and run under qemu-aarch64; for armhf
# all but the JNI ones (a JVM starts in about 1,000 s under qemu-arm).
test-arm: arm
	JOBS=$(JOBS) bash tools/target-build.sh aarch64-linux-gnu $(TEST_ARM_ROOT)/aarch64-linux-gnu $(REL_DIR)/resources --tests --jvm
	GALLIUM_DRIVER=softpipe ctest --test-dir $(TEST_ARM_ROOT)/aarch64-linux-gnu --output-on-failure -j $(JOBS)
	JOBS=$(JOBS) bash tools/target-build.sh arm-linux-gnueabihf $(TEST_ARM_ROOT)/arm-linux-gnueabihf $(REL_DIR)/resources --tests
	GALLIUM_DRIVER=softpipe ctest --test-dir $(TEST_ARM_ROOT)/arm-linux-gnueabihf --output-on-failure -j $(JOBS) -E AndroidJvm

clean:
	rm -rf build
