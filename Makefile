# Entry points; the work is in scripts/.
.PHONY: test build

test:
	scripts/test.sh

build:
	scripts/install-deps.sh
	cmake -S . -B build -G Ninja
	cmake --build build --parallel
