# Thin wrapper over CMake + Ninja. Everything is built into $(BUILD).
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test demo install uninstall clean

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@bash tools/demo.sh $(BUILD)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@if [ -f $(BUILD)/install_manifest.txt ]; then \
	  while read -r f; do rm -f "$(DESTDIR)$$f"; done < $(BUILD)/install_manifest.txt; \
	  echo "removed the files listed in $(BUILD)/install_manifest.txt"; \
	else echo "nothing installed from $(BUILD)"; fi

clean:
	rm -rf $(BUILD)
