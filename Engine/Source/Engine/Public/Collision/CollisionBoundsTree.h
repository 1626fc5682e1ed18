#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class UPrimitiveComponent;

/**
 * The broad phase of a world's collision queries: a bounding-volume tree over the bounds of the primitive components
 * that answer queries, so that a trace or an overlap visits the few components near it instead of every one in the
 * world. Leaves keep a margin around their component's bounds, so that small moves leave the tree as it is; the tree
 * stays balanced by rotations as leaves come and go. Components keep it current themselves when they register,
 * unregister, move or change their collision.
 */
class FCollisionBoundsTree
{
public:
	static constexpr int32 NoLeaf = INDEX_NONE;

	/** A new leaf for Component with Box; returns its id. */
	int32 Insert(UPrimitiveComponent* Component, const FBox& Box);
	void Remove(int32 Leaf);
	/** The leaf's component now occupies Box. */
	void Move(int32 Leaf, const FBox& Box);

	/** Null when the leaf's component is gone. */
	UPrimitiveComponent* GetComponent(int32 Leaf) const;
	/** The box the tree keeps for the leaf (the bounds with their margin). */
	FBox GetFatBox(int32 Leaf) const;
	int32 NumLeaves() const { return LeafCount; }
	/** Levels from the root to the deepest leaf; 0 for an empty tree. */
	int32 GetHeight() const { return Root == NoLeaf ? 0 : Nodes[Root].Height + 1; }

	/**
	 * Leaves whose box the segment from Start along Delta can reach, fattened by Radius, nearest box first. Visit
	 * (Component, EntryTime) returns the farthest fraction of the segment still of interest: boxes that begin
	 * beyond it are left out, so the segment shortens to the nearest hit found so far.
	 */
	template <typename VisitType>
	void Raycast(const FVector& Start, const FVector& Delta, double Radius, VisitType&& Visit) const;

	/** Components of the leaves whose box touches Box. */
	void QueryBox(const FBox& Box, TArray<UPrimitiveComponent*>& OutComponents) const;

	/** Where the segment's slab test enters the box grown by Radius, as a fraction; false when it misses within MaxTime. */
	static bool SegmentEntersBox(const FVector& Start, const FVector& InverseDelta, const FVector& Delta, const FVector& Min, const FVector& Max, double Radius, double MaxTime, double& OutEntry);

private:
	struct FNode
	{
		FVector Min = FVector::ZeroVector;
		FVector Max = FVector::ZeroVector;
		/** The parent, or the next free node while the node is free. */
		int32 Parent = NoLeaf;
		int32 Child1 = NoLeaf;
		int32 Child2 = NoLeaf;
		/** 0 for a leaf, -1 for a free node. */
		int32 Height = -1;
		TWeakObjectPtr<UPrimitiveComponent> Component;

		bool IsLeaf() const { return Child1 == NoLeaf; }
	};

	int32 AllocateNode();
	void FreeNode(int32 Node);
	void InsertLeaf(int32 Leaf);
	void RemoveLeaf(int32 Leaf);
	/** Refits and rebalances from Node up to the root. */
	void FixUpwards(int32 Node);
	int32 Balance(int32 Node);
	static FBox Fatten(const FBox& Box);

	TArray<FNode> Nodes;
	int32 Root = NoLeaf;
	int32 FreeList = NoLeaf;
	int32 LeafCount = 0;
};

template <typename VisitType>
void FCollisionBoundsTree::Raycast(const FVector& Start, const FVector& Delta, double Radius, VisitType&& Visit) const
{
	if (Root == NoLeaf)
	{
		return;
	}
	FVector InverseDelta;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		InverseDelta[Axis] = FMath::Abs(Delta[Axis]) < 1e-300 ? 0.0 : 1.0 / Delta[Axis];
	}
	double MaxTime = 1.0;
	double RootEntry = 0.0;
	if (!SegmentEntersBox(Start, InverseDelta, Delta, Nodes[Root].Min, Nodes[Root].Max, Radius, MaxTime, RootEntry))
	{
		return;
	}
	struct FPending
	{
		int32 Node;
		double Entry;
	};
	TArray<FPending, TInlineAllocator<64>> Stack;
	Stack.Add({Root, RootEntry});
	while (Stack.Num() > 0)
	{
		const FPending Pending = Stack.Pop(EAllowShrinking::No);
		// A box entered beyond the nearest hit so far holds nothing nearer.
		if (Pending.Entry > MaxTime)
		{
			continue;
		}
		const FNode& Node = Nodes[Pending.Node];
		if (Node.IsLeaf())
		{
			if (UPrimitiveComponent* Component = Node.Component.Get())
			{
				MaxTime = FMath::Min(MaxTime, (double)Visit(Component, Pending.Entry));
			}
			continue;
		}
		double Entry1 = 0.0;
		double Entry2 = 0.0;
		const bool bHit1 = SegmentEntersBox(Start, InverseDelta, Delta, Nodes[Node.Child1].Min, Nodes[Node.Child1].Max, Radius, MaxTime, Entry1);
		const bool bHit2 = SegmentEntersBox(Start, InverseDelta, Delta, Nodes[Node.Child2].Min, Nodes[Node.Child2].Max, Radius, MaxTime, Entry2);
		// The nearer child goes on top, so that it is searched first and shortens the segment for the other.
		if (bHit1 && bHit2)
		{
			if (Entry1 <= Entry2)
			{
				Stack.Add({Node.Child2, Entry2});
				Stack.Add({Node.Child1, Entry1});
			}
			else
			{
				Stack.Add({Node.Child1, Entry1});
				Stack.Add({Node.Child2, Entry2});
			}
		}
		else if (bHit1)
		{
			Stack.Add({Node.Child1, Entry1});
		}
		else if (bHit2)
		{
			Stack.Add({Node.Child2, Entry2});
		}
	}
}
