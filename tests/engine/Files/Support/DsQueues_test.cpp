// Stacks, queues and priority queues: order of removal, the queue's
// move-down, ties among priorities and what empty containers give.
#include "engine/Files/Support/DsTestSupport.h"

#include "engine/Files/Support/Support_DsQueues.h"

using namespace ds_test;

namespace {

std::string shown(const RValue* v) {
    if (v == nullptr) return "none";
    return KindOf(*v) == VALUE_UNDEFINED ? "undefined" : ValueToStdString(*v);
}

}  // namespace

class DsQueues : public DsTest {};

TEST_F(DsQueues, StackPopsInReverseAndThenGivesNothing) {
    CDS_Stack stack;
    for (const char* s : {"1", "2", "3"}) stack.Push(&str(s).raw());
    EXPECT_EQ(shown(stack.Top()), "3");
    std::vector<std::string> popped;
    Value v;
    while (stack.Pop(v.out())) popped.push_back(text(v));
    EXPECT_EQ(popped, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(stack.Top(), nullptr);
    EXPECT_FALSE(stack.Pop(v.out()));
}

TEST_F(DsQueues, QueueMovesDownOnceTheHeadPassesSixteenAndHalfTheTail) {
    struct Case {
        const char* name;
        int enqueued;
        int dequeued;
        int32_t head, tail;
    };
    const Case cases[] = {
        {"20 in, 17 out: moved", 20, 17, 0, 3},
        {"20 in, 16 out: head at 16 stays", 20, 16, 16, 20},
        {"40 in, 18 out: below half the tail", 40, 18, 18, 40},
        {"40 in, 21 out", 40, 21, 0, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Queue q;
        for (int i = 0; i < c.enqueued; ++i) q.Enqueue(&str(std::to_string(i).c_str()).raw());
        Value v;
        for (int i = 0; i < c.dequeued; ++i) {
            ASSERT_TRUE(q.Dequeue(v.out()));
            EXPECT_EQ(text(v), std::to_string(i));
        }
        EXPECT_EQ(q.HeadPosition(), c.head);
        EXPECT_EQ(q.TailPosition(), c.tail);
        EXPECT_EQ(shown(q.Head()), std::to_string(c.dequeued));
        EXPECT_EQ(shown(q.Tail()), std::to_string(c.enqueued - 1));
        // Positions freed by the move hold no reference.
        for (int32_t i = q.TailPosition(); i < q.Capacity(); ++i) EXPECT_FALSE(HoldsReference(q.Storage()[i]));
    }
}

TEST_F(DsQueues, QueueOfOneGivesItAsHeadAndTailThenNothing) {
    CDS_Queue q;
    q.Enqueue(&real(7).raw());
    EXPECT_EQ(shown(q.Head()), "7");
    EXPECT_EQ(shown(q.Tail()), "7");
    Value v;
    EXPECT_TRUE(q.Dequeue(v.out()));
    EXPECT_EQ(q.Head(), nullptr);
    EXPECT_EQ(q.Tail(), nullptr);
    EXPECT_FALSE(q.Dequeue(v.out()));
}

TEST_F(DsQueues, PriorityTiesGoToTheLowestPosition) {
    struct Pair {
        const char* value;
        double priority;
    };
    struct Case {
        const char* name;
        std::vector<Pair> pairs;
        bool max;
        std::vector<std::string> removalOrder;
    };
    const Case cases[] = {
        {"min among equal", {{"a", 2}, {"b", 1}, {"c", 1}}, false, {"b", "c", "a"}},
        // Removing a moves c (the last pair) into position 0.
        {"max with the last pair moved forward", {{"a", 5}, {"b", 1}, {"c", 5}}, true, {"a", "c", "b"}},
        // Each removal at position 0 brings the newest pair forward.
        {"moved pairs overtake older equal ones",
         {{"x", 1}, {"a", 3}, {"b", 3}, {"c", 3}},
         false,
         {"x", "c", "b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Priority pq;
        for (const Pair& p : c.pairs) pq.Add(&str(p.value).raw(), &real(p.priority).raw());
        std::vector<std::string> order;
        Value v;
        while (!pq.Empty()) {
            const std::string found = shown(c.max ? pq.FindMax() : pq.FindMin());
            if (c.max)
                pq.DeleteMax(v.out());
            else
                pq.DeleteMin(v.out());
            EXPECT_EQ(text(v), found);
            order.push_back(text(v));
        }
        EXPECT_EQ(order, c.removalOrder);
    }
}

TEST_F(DsQueues, EmptyPriorityQueueGivesNoneToFindsAndZeroToDeletes) {
    CDS_Priority pq;
    EXPECT_EQ(pq.FindMin(), nullptr);
    EXPECT_EQ(pq.FindMax(), nullptr);
    Value v = str("old");
    pq.DeleteMin(v.out());
    EXPECT_TRUE(v.is_real());
    EXPECT_EQ(num(v), 0);
}

TEST_F(DsQueues, PriorityValuesAreFoundChangedAndDeletedByValue) {
    CDS_Priority pq;
    pq.Add(&str("a").raw(), &real(5).raw());
    pq.Add(&str("b").raw(), &real(6).raw());
    pq.ChangePriority(&str("b").raw(), &real(1).raw());
    EXPECT_EQ(shown(pq.FindPriority(&str("b").raw())), "1");
    EXPECT_EQ(shown(pq.FindMin()), "b");
    pq.DeleteValue(&str("b").raw());
    pq.DeleteValue(&str("absent").raw());
    EXPECT_EQ(pq.Size(), 1);
    EXPECT_EQ(pq.FindPriority(&str("b").raw()), nullptr);
}

TEST_F(DsQueues, CopiesTakeEveryPositionAndSelfCopiesChangeNothing) {
    CDS_Queue q;
    for (int i = 0; i < 5; ++i) q.Enqueue(&str(std::to_string(i).c_str()).raw());
    Value v;
    q.Dequeue(v.out());
    CDS_Queue copy;
    copy.Enqueue(&str("old").raw());
    copy.CopyFrom(&q);
    EXPECT_EQ(copy.HeadPosition(), 1);
    EXPECT_EQ(copy.TailPosition(), 5);
    EXPECT_EQ(shown(copy.Head()), "1");
    q.CopyFrom(&q);
    EXPECT_EQ(q.Size(), 4);

    CDS_Stack s;
    s.Push(&str("a").raw());
    CDS_Stack s2;
    s2.CopyFrom(&s);
    s.Clear();
    EXPECT_EQ(shown(s2.Top()), "a");

    CDS_Priority p;
    p.Add(&str("a").raw(), &real(1).raw());
    CDS_Priority p2;
    p2.CopyFrom(&p);
    p.Clear();
    EXPECT_EQ(shown(p2.FindMin()), "a");
}
