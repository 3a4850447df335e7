// The host device's heap. Faulting in fresh pages takes many times as long as a light kernel, and
// the system's heap gives its pages back as soon as an operation frees its arrays. So the last few
// blocks wait here for the next operation.

#include "memory.h"

#include <vnGpu/platform/cpu.h>
#include <vnGpu/platform/kernel.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace vn::host {
namespace {

/// Precedes its memory, and aligns it to a cache line.
struct alignas(64) Block {
    std::size_t bytes;
};

constexpr std::align_val_t alignment{alignof(Block)};

bool isWorthKeeping(std::size_t bytes) {
    return bytes >= std::size_t(1) << 20 && bytes <= std::size_t(32) << 20;
}

/// Holds as many idle blocks as one operation uses.
class Spares {
public:
    ~Spares() { take(std::size_t(-1)); }

    /// Returns a block of at least `bytes`, or null. Frees the smaller ones that it meets.
    Block* take(std::size_t bytes) {
        for (std::atomic<Block*>& slot : _slots) {
            Block* block = slot.exchange(nullptr);
            if (block && block->bytes >= bytes)
                return block;
            operator delete(block, alignment);
        }
        return nullptr;
    }

    /// Returns whether there was room for the block.
    bool keep(Block* block) {
        for (std::atomic<Block*>& slot : _slots)
            if (Block* none = nullptr; slot.compare_exchange_strong(none, block))
                return true;
        return false;
    }

private:
    std::atomic<Block*> _slots[3] = {};
} spares;

} // namespace

void* allocate(std::size_t bytes) {
    if constexpr (!device::hostShortcuts) // exact bounds, for the sanitizers
        return std::malloc(bytes);

    if (Block* spare = isWorthKeeping(bytes) ? spares.take(bytes) : nullptr)
        return spare + 1;
    void* memory = operator new(sizeof(Block) + bytes, alignment, std::nothrow);
    if (!memory)
        return nullptr;
    cpu::preferHugePages(memory, bytes);
    return new (memory) Block{bytes} + 1;
}

void release(void* memory) {
    if constexpr (!device::hostShortcuts)
        return std::free(memory);

    Block* block = static_cast<Block*>(memory) - 1;
    if (!isWorthKeeping(block->bytes) || !spares.keep(block))
        operator delete(block, alignment);
}

} // namespace vn::host
