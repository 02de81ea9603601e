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

clean:
	rm -rf build
