# Thin wrapper over CMake + Ninja. Everything is built into $(BUILD).
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The README check's nested build of a fresh clone takes the same figure.
export JOBS

.PHONY: all setup build test check-readme demo install uninstall deb clean wordlists

all: build

# What the goals need is checked first, and on Debian and Ubuntu installed
# (tools/setup.sh holds the list): the tests need more than the build.
SETUP_LEVEL := $(if $(filter test check-readme,$(MAKECMDGOALS)),test,$(if $(filter demo,$(MAKECMDGOALS)),demo,build))

setup:
	@bash tools/setup.sh $(SETUP_LEVEL)

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Unit, whole-program and end-to-end tests; the README check is apart.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE readme

# The README's own commands on a fresh clone of the committed tree.
check-readme: build
	cd $(BUILD) && ctest --output-on-failure -L readme

# The word lists of the default dictionary, made again from SCOWL, the Brown
# corpus and the congress data in data/ (data/README); commit what changed.
wordlists:
	@bash tools/make_wordlists.sh 60

demo: build
	@bash tools/demo.sh $(BUILD)

# The data folder korrekt3 falls back to is compiled in from the configured
# prefix, so a build made for another prefix is configured again first.
install: $(BUILD)/build.ninja
	@case "$(PREFIX)" in /*) ;; *) echo "make install: PREFIX must be an absolute path" >&2; exit 2;; esac
	@configured=$$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' $(BUILD)/CMakeCache.txt); \
	if [ "$${configured%/}" != "$$(echo '$(PREFIX)' | sed 's:/*$$::')" ]; then \
	  echo "configuring $(BUILD) for PREFIX=$(PREFIX) (was $$configured)"; \
	  cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null || exit 1; \
	fi
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# Removes the files of the last install that lie under $(DESTDIR)$(PREFIX);
# give the same DESTDIR and PREFIX as to make install.
uninstall:
	@manifest=$(BUILD)/install_manifest.txt; \
	if [ ! -f "$$manifest" ]; then echo "nothing installed from $(BUILD)"; exit 0; fi; \
	prefix=$$(echo '$(PREFIX)' | sed 's:/*$$::'); removed=0; \
	while IFS= read -r f || [ -n "$$f" ]; do \
	  case "$$f" in "$$prefix"/*) ;; *) continue;; esac; \
	  if [ -e "$(DESTDIR)$$f" ] || [ -L "$(DESTDIR)$$f" ]; then \
	    rm -f "$(DESTDIR)$$f" && removed=$$((removed + 1)); \
	    case "$$f" in */korrekt3/dict.*|*/doc/korrekt3/*) rmdir "$$(dirname "$(DESTDIR)$$f")" 2>/dev/null || true;; esac; \
	  fi; \
	done < "$$manifest"; \
	echo "removed $$removed files of $$manifest from $(DESTDIR)$$prefix"

# A Debian package of the suite, built for /usr in a folder of its own:
# $(DEB_BUILD)/korrekt3_VERSION_ARCH.deb. What it needs is installed first.
DEB_BUILD ?= build-deb
deb:
	@bash tools/setup.sh deb
	bash tools/make_deb.sh $(DEB_BUILD)

clean:
	rm -rf $(BUILD) $(DEB_BUILD)
