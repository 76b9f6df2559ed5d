# Entry points; the work is in scripts/.
.PHONY: test build

# make test SANITIZE=1: the whole suite under ASan and UBSan (clang).
test:
	SANITIZE="$(SANITIZE)" scripts/test.sh

build:
	scripts/install-deps.sh
	cmake -S . -B build -G Ninja
	cmake --build build --parallel
