#pragma once

namespace app {

// The memory this process holds in RAM right now (its resident set), in
// bytes, as the system counts it; 0 where it cannot be read.
long long ResidentBytes();
// Bytes the allocator has handed out and not had back; 0 where unknown. Tells
// memory the game still holds from memory the allocator keeps for reuse.
long long HeapInUseBytes();
// Hands the pages the allocator keeps free between live blocks back to the
// system (about a millisecond with a level's heap). A long headless run
// calls it as each level starts, off any frame a player would see.
void ReturnFreeHeap();
// Blocks of 128 KB and more (a level's file text, its sounds' samples) get
// pages of their own, handed back when they are freed, rather than the
// allocator's growing threshold placing later ones among small blocks where
// their pages stay after them. For the long headless run.
void KeepLargeBlocksApart();

}  // namespace app
