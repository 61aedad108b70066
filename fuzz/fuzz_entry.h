#pragma once
// The libFuzzer entry points, declared once so that each target's definitions have their
// prototypes. LLVMFuzzerInitialize is optional: only targets that set up once define it.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
