#pragma once
// Saving a writer's bytes.
#include <cstdint>
#include <string>
#include <vector>

bool model_save(const std::string& path, const std::vector<uint8_t>& bytes);
