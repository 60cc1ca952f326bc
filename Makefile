# make run   — installs what is missing, builds the game and its data, starts it
# make test  — the same set-up, then every test, headless
# make playthrough [SEEDS="1 2"] — a scripted player plays the whole story; report and contact sheet
# make long-play                — the story three times in one process; memory must not climb
# make install [PREFIX=/usr/local] [DESTDIR=...] — the game for this desktop
# make uninstall [PREFIX=...] [DESTDIR=...]      — takes it away again
BUILD      ?= build
PREFIX     ?= /usr/local
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

BASE_PACKAGES = cmake ninja-build g++ pkg-config libsdl2-dev libopenal-dev libvorbis-dev \
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libfreetype-dev liblua5.1-0-dev \
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
PACKAGES = $(BASE_PACKAGES) $(shell cat tools/apt-packages.txt 2>/dev/null)

.PHONY: run test test-asan deps configure build install uninstall fuzz soak bench contact-sheet levels-report playthrough long-play clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./dustrider

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Root only where the target folder is not the user's own.
AS_OWNER = dest="$(DESTDIR)$(PREFIX)"; while [ ! -e "$$dest" ]; do dest=$$(dirname "$$dest"); done; \
  if [ -w "$$dest" ]; then run=""; else run="$(SUDO)"; fi

install: build
	@$(AS_OWNER); echo "Installing into $(DESTDIR)$(PREFIX)"; \
	$$run env DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" && \
	cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt

# Removes what the last `make install` from this build folder put in place
# (its own copy of the manifest, which test installs do not overwrite), then
# the game's own folders once empty; shared ones (icons, applications) stay.
uninstall:
	@test -f $(BUILD)/installed-files.txt || { echo "Nothing to uninstall: $(BUILD)/installed-files.txt is missing"; exit 1; }
	@$(AS_OWNER); \
	xargs -d '\n' $$run rm -f -- < $(BUILD)/installed-files.txt; \
	for own in "$(DESTDIR)$(PREFIX)/share/dustrider" "$(DESTDIR)$(PREFIX)/share/doc/Dustrider"; do \
	  if [ -d "$$own" ]; then $$run find "$$own" -depth -type d -empty -delete; fi; \
	done; \
	rm -f $(BUILD)/installed-files.txt; \
	echo "Uninstalled from $(DESTDIR)$(PREFIX); your settings and players stay in $${XDG_DATA_HOME:-$$HOME/.local/share}/velmorra/Dustrider"

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DDUSTRIDER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Bounded fuzzing runs (clang and libFuzzer), one target after the other:
# FUZZ_SECONDS each (FUZZ_TARGETS to pick some). The game is built with
# coverage and the sanitizers in $(FUZZ_BUILD); new inputs go to
# $(FUZZ_BUILD)/corpus/<target>, the kept corpora are tests/fuzz/<target>.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= rcm textfile m3level holevel gnomelevel elements guiscript image
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DDUSTRIDER_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  dict=fuzz/rcm.dict; [ $$t = image ] && dict=; [ $$t = guiscript ] && dict=fuzz/guiscript.dict; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 $(FUZZ_BUILD)/fuzz_$$t $${dict:+-dict=$$dict} -max_total_time=$(FUZZ_SECONDS) \
	    -max_len=65536 -timeout=10 -close_fd_mask=2 -print_final_stats=1 \
	    $(FUZZ_BUILD)/corpus/$$t tests/fuzz/$$t || exit 1; \
	done

# The long kill soaks: 200 kills of the game's saves at random moments, then
# 200 kills of the real program while the scripted player plays it (first
# showing that damage done by hand is caught).
SOAK_ROUNDS ?= 200
soak: build
	cd $(BUILD) && python3 -B ../tests/soak/kill_soak.py ./soak_player $(SOAK_ROUNDS)
	cd $(BUILD) && python3 -B ../tests/soak/kill_real.py ./playthrough ./save_probe.so --selftest
	cd $(BUILD) && python3 -B ../tests/soak/kill_real.py ./playthrough ./save_probe.so $(SOAK_ROUNDS)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x $$b ] && $$b; done

# Plays every match-3 level of the story many times and writes the table of
# win rates into content/levels/README.md.
levels-report: build
	cd $(BUILD) && ./level_check --games $${LEVEL_GAMES:-200} --readme $(CURDIR)/content/levels/README.md

# The whole story played by the scripted player from a fresh per-user
# folder, once per seed, closing and restarting the program QUITS times on
# the way. Each run writes $(BUILD)/playthrough-runs/<seed>/: report.md (per
# level its kind, attempts, moves, money, frames), replay.txt (plays back
# exactly: ./playthrough --replay FILE), frames/ and contact-sheet.png.
# Seeds run side by side, JOBS at a time. The virtual clock runs at FPS;
# only every DRAW-th frame is rasterised, which is most of the time saved
# and changes nothing the game does.
SEEDS ?= 1
QUITS ?= 3
FPS   ?= 60
DRAW  ?= 20
playthrough: build
	@cd $(BUILD) && for s in $(SEEDS); do echo $$s; done | \
	  xargs -P $(JOBS) -I{} sh -c 'mkdir -p playthrough-runs/{} && echo "== playthrough, seed {}: $(BUILD)/playthrough-runs/{}/log.txt" && \
	    SDL_AUDIODRIVER=dummy ./playthrough --seed {} --quits $(QUITS) --fps $(FPS) --draw-every $(DRAW) \
	      --out playthrough-runs/{} > playthrough-runs/{}/log.txt 2>&1; \
	    code=$$?; /usr/bin/python3 -B $(CURDIR)/tools/contact_sheet.py playthrough-runs/{}/frames playthrough-runs/{}/contact-sheet.png \
	      --cell 256 > /dev/null; exit $$code'; status=$$?; \
	for s in $(SEEDS); do echo; cat playthrough-runs/$$s/report.md; \
	  echo "contact sheet: $(BUILD)/playthrough-runs/$$s/contact-sheet.png"; done; exit $$status

# Three playthroughs in a row in one process: memory must not climb.
long-play: build
	cd $(BUILD) && SDL_AUDIODRIVER=dummy ./playthrough --rounds 3 --seed $${LONG_PLAY_SEED:-5} --fps $(FPS) \
	  --draw-every $(DRAW) --out long-play

contact-sheet: build
	cmake --build $(BUILD) --target contact-sheet

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
