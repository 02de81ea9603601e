# Each target installs what it needs and builds under build/. See README.md.

# These reach the commands through the environment, unexpanded, so that any text survives.
settings := KERNEL OUT LEVEL CMDLINE INITRD FIRMWARE DEBIAN_MIRROR FUZZ_SECONDS
$(foreach name,$(settings),$(eval override export $(name) := $$(value $(name))))

.PHONY: help image run test lint fuzz bench clean
.SILENT:

help:
	echo 'make image KERNEL=path OUT=path [LEVEL=1..22]       pack a kernel into a boot image'
	echo 'make run [CMDLINE=] [INITRD=] [KERNEL=] [FIRMWARE=] boot a kernel in QEMU'
	echo 'make test | lint | fuzz | bench | clean'

image:
	scripts/build image image-tools
	scripts/make-image "$$KERNEL" "$$OUT" "$$LEVEL"

run:
	scripts/build "image emulator" image-tools demo-kernel run
	image=$$(mktemp --suffix=.efi) && trap 'rm -f "$$image"' EXIT && \
	scripts/make-image "$${KERNEL:-build/demo/kernel}" "$$image" "$$LEVEL" && \
	build/emulator/run "$$image" "$$FIRMWARE" "$$CMDLINE" "$$INITRD"

test:
	scripts/build "image emulator test" all
	ctest --test-dir build --output-on-failure --no-tests=error --parallel "$$(nproc)"

lint:
	scripts/build "image test lint" build.ninja
	scripts/lint

fuzz:
	scripts/build "image test" fuzzers
	basename -s .cpp tests/fuzz/*.cpp | xargs -P 0 -I {} scripts/fuzz {} -max_total_time="$${FUZZ_SECONDS:-600}"

bench:
	scripts/build "image emulator bench" bench/bench
	build/bench/bench

clean:
	rm -rf build
