/*
 * Checks a double-ended queue of byte arrays, first from one thread and then with a producer and a
 * consumer thread sharing it. The single-threaded cases push at either end and pin the removal
 * order, the exception on an empty queue, the node blocks held and the independence of stored
 * bytes from the caller's. The last case passes numbered records between threads; length and
 * content follow from the number, so the consumer can check a record without a second copy.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "libraries/util/ByteArrayFifo.h"
#include "platform/mfc/Exception.h"

TEST(FifoSync, KeepsOrderAndFailsCleanlyWhenEmpty)
{
    CByteArrayFifoSync fifo;
    EXPECT_THROW(fifo.RemoveHead(), CInvalidArgException);
    EXPECT_THROW(fifo.RemoveTail(), CInvalidArgException);
    for (const char* text : {"A", "B", "C"})
        fifo.AddTail(CByteArrayEx(text));
    // The queue is now 0, A, B, C, so the removals from both ends below meet at B.
    fifo.AddHead(CByteArrayEx("0"));
    EXPECT_EQ(4, fifo.GetCountSync());
    EXPECT_TRUE(fifo.RemoveHead() == CByteArrayEx("0"));
    EXPECT_TRUE(fifo.RemoveHead() == CByteArrayEx("A"));
    EXPECT_TRUE(fifo.RemoveTail() == CByteArrayEx("C"));
    EXPECT_TRUE(fifo.RemoveHead() == CByteArrayEx("B"));
    EXPECT_TRUE(fifo.IsEmpty());
    EXPECT_THROW(fifo.RemoveHead(), CInvalidArgException);
    // The lock was released by the failed call.
    fifo.AddTail(CByteArrayEx("D"));
    CByteArrayEx head;
    EXPECT_TRUE(fifo.TryRemoveHead(head));
    EXPECT_TRUE(head == CByteArrayEx("D"));
    EXPECT_FALSE(fifo.TryRemoveHead(head));
}

TEST(FifoSync, NodesComeInBlocksOfTenAndGoBackWhenEmpty)
{
    CByteArrayFifoSync fifo;
    EXPECT_EQ(0u, fifo.GetNodeBlockCount());
    for (int i = 0; i < 10; ++i)
        fifo.AddTail(CByteArrayEx("x"));
    EXPECT_EQ(1u, fifo.GetNodeBlockCount());
    fifo.AddTail(CByteArrayEx("y"));
    EXPECT_EQ(2u, fifo.GetNodeBlockCount());
    // Ten of eleven entries go, leaving y. Both blocks are still held then, and go back together
    // when the last entry leaves.
    for (int i = 0; i < 10; ++i)
        fifo.RemoveHead();
    EXPECT_EQ(2u, fifo.GetNodeBlockCount());
    EXPECT_TRUE(fifo.RemoveHead() == CByteArrayEx("y"));
    EXPECT_EQ(0u, fifo.GetNodeBlockCount());
    // The plain list behaves the same; clearing it also gives the blocks back.
    CByteArrayFifo plain;
    plain.AddHead(CByteArrayEx("b"));
    plain.AddHead(CByteArrayEx("a"));
    EXPECT_TRUE(plain.GetHead() == CByteArrayEx("a"));
    EXPECT_TRUE(plain.GetTail() == CByteArrayEx("b"));
    plain.RemoveAll();
    EXPECT_EQ(0u, plain.GetNodeBlockCount());
    EXPECT_THROW(plain.GetHead(), CInvalidArgException);
}

TEST(FifoSync, EntriesAreCopiesOfTheCallersBytes)
{
    CByteArrayFifoSync fifo;
    CByteArrayEx record("abc");
    auto position = fifo.AddTail(record);
    record.SetAt(0, 'x');
    EXPECT_TRUE(*position == CByteArrayEx("abc"));
    std::vector<CByteArrayEx> all;
    fifo.AddTail(CByteArrayEx("def"));
    EXPECT_EQ(2, fifo.RemoveAllInto(all));
    EXPECT_TRUE(all[1] == CByteArrayEx("def"));
    EXPECT_EQ(0, fifo.GetCountSync());
}

// One producer, one consumer notified once per record; notifications may be
// lost (a coalescing flag), so the consumer drains on each one. Every record
// must come out once, whole and in order.
TEST(FifoSync, OneProducerOneConsumerStress)
{
    constexpr int kRecords = 20000;
    CByteArrayFifoSync fifo;
    std::atomic<int> notified{0};
    std::atomic<bool> done{false};

    std::thread producer([&] {
        for (int i = 0; i < kRecords; ++i)
        {
            BYTE record[464];
            // Lengths cycle from 1 to 464: i = 463 fills the buffer and i = 464 starts again at 1.
            const size_t length = 1 + static_cast<size_t>(i % 464);
            for (size_t k = 0; k < length; ++k)
                record[k] = static_cast<BYTE>(i + k);
            memcpy(record, &i, sizeof i < length ? sizeof i : length);
            fifo.AddTail(CByteArrayEx(record, static_cast<INT>(length)));
            notified.store(1, std::memory_order_release);
        }
        done = true;
    });

    int expected = 0;
    bool ok = true;
    while (expected < kRecords && ok)
    {
        // The flag is cleared before draining, so a record added during the drain sets it again
        // and brings another pass.
        if (notified.exchange(0, std::memory_order_acquire) == 0)
        {
            // done is read before the count. The other way round, the producer could add its last
            // record and set done between the two reads, and the loop would stop early.
            if (done && fifo.GetCountSync() == 0)
                break;
            std::this_thread::yield();
            continue;
        }
        CByteArrayEx entry;
        while (fifo.TryRemoveHead(entry))
        {
            const size_t length = 1 + static_cast<size_t>(expected % 464);
            ok = ok && entry.GetSize() == static_cast<INT>(length);
            int id = 0;
            // Records shorter than an int hold only part of their number, so just their length is
            // checked.
            if (length >= sizeof id)
            {
                memcpy(&id, entry.GetData(), sizeof id);
                ok = ok && id == expected;
                for (size_t k = sizeof id; ok && k < length; ++k)
                    ok = entry[static_cast<INT>(k)] == static_cast<BYTE>(expected + k);
            }
            ++expected;
        }
    }
    producer.join();
    CByteArrayEx rest;
    while (fifo.TryRemoveHead(rest))
        ++expected;
    EXPECT_TRUE(ok);
    EXPECT_EQ(kRecords, expected);
}
