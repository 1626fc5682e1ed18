/*
 * Keeps component bounds in a balanced binary tree, so a box query can skip whole groups that are
 * out of reach. Leaves hold padded boxes, and each inner node's box encloses its two children.
 * Insert returns a leaf index that the caller keeps for Move and Remove; it stays the same through
 * moves and rebalancing. Insertion and removal relink nodes and then walk to the root through
 * FixUpwards, which restores boxes and heights. Nodes live in one array, and freed ones are
 * chained for reuse.
 */
#include "Collision/CollisionBoundsTree.h"

#include "Components/PrimitiveComponent.h"

#include <cmath>

namespace
{
// Room a leaf keeps around its bounds: an object dragged a little each frame stays inside it for a while.
constexpr double LeafMarginCm = 5.0;
constexpr double LeafMarginFraction = 0.05;

// The tree's cost measure: the smaller a node's surface, the fewer queries tend to enter it.
double SurfaceArea(const FVector& Min, const FVector& Max)
{
	const FVector Size = Max - Min;
	return 2.0 * (Size.X * Size.Y + Size.Y * Size.Z + Size.Z * Size.X);
}

bool IsFiniteBox(const FBox& Box)
{
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (!std::isfinite(Box.Min[Axis]) || !std::isfinite(Box.Max[Axis]))
		{
			return false;
		}
	}
	return Box.IsValid != 0;
}
} // namespace

FBox FCollisionBoundsTree::Fatten(const FBox& Box)
{
	// Bounds that cannot be measured stay a candidate of every query; the component's own bounds test decides.
	if (!IsFiniteBox(Box))
	{
		const double Huge = 1e300;
		return FBox(FVector(-Huge), FVector(Huge));
	}
	const FVector Size = Box.Max - Box.Min;
	// A box of 100 by 40 by 20 gets 5 + 0.05 * 100 = 10 on every side.
	const double Margin = LeafMarginCm + LeafMarginFraction * FMath::Max3(Size.X, Size.Y, Size.Z);
	return FBox(Box.Min - FVector(Margin), Box.Max + FVector(Margin));
}

// Clips the segment against the box's three slabs, grown by Radius, and returns the fraction at
// which it enters. A start inside gives 0. Growing the faces leaves the corners square, so a swept
// sphere may pass here and still miss the box itself.
bool FCollisionBoundsTree::SegmentEntersBox(const FVector& Start, const FVector& InverseDelta, const FVector& Delta, const FVector& Min, const FVector& Max, double Radius, double MaxTime, double& OutEntry)
{
	double Near = 0.0;
	double Far = MaxTime;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		const double Low = Min[Axis] - Radius;
		const double High = Max[Axis] + Radius;
		// Zero marks an axis without motion, where the start must already lie between the faces.
		if (InverseDelta[Axis] == 0.0)
		{
			if (Start[Axis] < Low || Start[Axis] > High)
			{
				return false;
			}
			continue;
		}
		// From 0 with a delta of 100, faces at 20 and 40 give 0.2 and 0.4. Moving the other way
		// reverses the pair, hence the swap.
		double T0 = (Low - Start[Axis]) * InverseDelta[Axis];
		double T1 = (High - Start[Axis]) * InverseDelta[Axis];
		if (T0 > T1)
		{
			std::swap(T0, T1);
		}
		Near = FMath::Max(Near, T0);
		Far = FMath::Min(Far, T1);
		if (Near > Far)
		{
			return false;
		}
	}
	OutEntry = Near;
	return true;
}

int32 FCollisionBoundsTree::AllocateNode()
{
	int32 Node = FreeList;
	if (Node != NoLeaf)
	{
		// In a free node, Parent holds the index of the next free node.
		FreeList = Nodes[Node].Parent;
	}
	else
	{
		Node = Nodes.AddDefaulted();
	}
	Nodes[Node] = FNode();
	// Height 0 marks a leaf in use, which Remove, Move and the getters check for.
	Nodes[Node].Height = 0;
	return Node;
}

void FCollisionBoundsTree::FreeNode(int32 Node)
{
	Nodes[Node] = FNode();
	Nodes[Node].Parent = FreeList;
	FreeList = Node;
}

int32 FCollisionBoundsTree::Insert(UPrimitiveComponent* Component, const FBox& Box)
{
	const int32 Leaf = AllocateNode();
	const FBox Fat = Fatten(Box);
	Nodes[Leaf].Min = Fat.Min;
	Nodes[Leaf].Max = Fat.Max;
	Nodes[Leaf].Component = Component;
	InsertLeaf(Leaf);
	++LeafCount;
	return Leaf;
}

// An index out of range or one naming an inner node is ignored.
void FCollisionBoundsTree::Remove(int32 Leaf)
{
	if (!Nodes.IsValidIndex(Leaf) || Nodes[Leaf].Height != 0)
	{
		return;
	}
	RemoveLeaf(Leaf);
	FreeNode(Leaf);
	--LeafCount;
}

void FCollisionBoundsTree::Move(int32 Leaf, const FBox& Box)
{
	if (!Nodes.IsValidIndex(Leaf) || Nodes[Leaf].Height != 0)
	{
		return;
	}
	FNode& Node = Nodes[Leaf];
	const bool bFinite = IsFiniteBox(Box);
	const bool bInside = bFinite && Box.Min.X >= Node.Min.X && Box.Min.Y >= Node.Min.Y && Box.Min.Z >= Node.Min.Z && Box.Max.X <= Node.Max.X && Box.Max.Y <= Node.Max.Y && Box.Max.Z <= Node.Max.Z;
	// A leaf far larger than its bounds (a piece scaled down, or moved back from far away) is refitted too.
	const bool bTooLoose = bFinite && SurfaceArea(Node.Min, Node.Max) > 4.0 * SurfaceArea(Fatten(Box).Min, Fatten(Box).Max) + 1.0;
	// The usual case for small moves: the padded box still covers the bounds and the tree stays
	// untouched. A cube shrunk from 100 to 10 on a side has a leaf area of 86400 against a limit
	// of 4 * 2646 + 1, so it is refitted.
	if (bInside && !bTooLoose)
	{
		return;
	}
	// Unlinks the leaf without freeing it, so it goes back in under the index the caller holds.
	RemoveLeaf(Leaf);
	const FBox Fat = Fatten(Box);
	Nodes[Leaf].Min = Fat.Min;
	Nodes[Leaf].Max = Fat.Max;
	InsertLeaf(Leaf);
}

UPrimitiveComponent* FCollisionBoundsTree::GetComponent(int32 Leaf) const
{
	return Nodes.IsValidIndex(Leaf) && Nodes[Leaf].Height == 0 ? Nodes[Leaf].Component.Get() : nullptr;
}

FBox FCollisionBoundsTree::GetFatBox(int32 Leaf) const
{
	return Nodes.IsValidIndex(Leaf) && Nodes[Leaf].Height == 0 ? FBox(Nodes[Leaf].Min, Nodes[Leaf].Max) : FBox(ForceInit);
}

void FCollisionBoundsTree::InsertLeaf(int32 Leaf)
{
	Nodes[Leaf].Parent = NoLeaf;
	if (Root == NoLeaf)
	{
		Root = Leaf;
		return;
	}
	// Down the tree towards the sibling whose pairing with the leaf adds the least surface.
	const FVector LeafMin = Nodes[Leaf].Min;
	const FVector LeafMax = Nodes[Leaf].Max;
	int32 Index = Root;
	while (!Nodes[Index].IsLeaf())
	{
		const FNode& Node = Nodes[Index];
		const double Area = SurfaceArea(Node.Min, Node.Max);
		const double CombinedArea = SurfaceArea(Node.Min.ComponentMin(LeafMin), Node.Max.ComponentMax(LeafMax));
		// The price of pairing the leaf with this whole subtree. Going deeper instead makes this
		// node grow anyway, and that growth is the inheritance cost charged to both children.
		const double Cost = 2.0 * CombinedArea;
		const double InheritanceCost = 2.0 * (CombinedArea - Area);
		auto ChildCost = [&](int32 Child)
		{
			const FNode& ChildNode = Nodes[Child];
			const double Enlarged = SurfaceArea(ChildNode.Min.ComponentMin(LeafMin), ChildNode.Max.ComponentMax(LeafMax));
			// A leaf child would need a new parent, so its full enlarged area counts; an inner
			// child is charged only for its growth.
			return ChildNode.IsLeaf() ? Enlarged + InheritanceCost : Enlarged - SurfaceArea(ChildNode.Min, ChildNode.Max) + InheritanceCost;
		};
		const double Cost1 = ChildCost(Node.Child1);
		const double Cost2 = ChildCost(Node.Child2);
		if (Cost < Cost1 && Cost < Cost2)
		{
			break;
		}
		Index = Cost1 < Cost2 ? Node.Child1 : Node.Child2;
	}
	const int32 Sibling = Index;
	const int32 OldParent = Nodes[Sibling].Parent;
	// Allocation can grow the array and relocate the nodes, so from here on they are reached by
	// index and the leaf's bounds through the copies above.
	const int32 NewParent = AllocateNode();
	Nodes[NewParent].Parent = OldParent;
	Nodes[NewParent].Min = Nodes[Sibling].Min.ComponentMin(LeafMin);
	Nodes[NewParent].Max = Nodes[Sibling].Max.ComponentMax(LeafMax);
	Nodes[NewParent].Height = Nodes[Sibling].Height + 1;
	Nodes[NewParent].Child1 = Sibling;
	Nodes[NewParent].Child2 = Leaf;
	Nodes[Sibling].Parent = NewParent;
	Nodes[Leaf].Parent = NewParent;
	if (OldParent == NoLeaf)
	{
		Root = NewParent;
	}
	else if (Nodes[OldParent].Child1 == Sibling)
	{
		Nodes[OldParent].Child1 = NewParent;
	}
	else
	{
		Nodes[OldParent].Child2 = NewParent;
	}
	FixUpwards(Nodes[Leaf].Parent);
}

// Puts the sibling in the parent's place and frees the parent, since an inner node must have two
// children. The leaf itself is not freed; Remove does that.
void FCollisionBoundsTree::RemoveLeaf(int32 Leaf)
{
	if (Leaf == Root)
	{
		Root = NoLeaf;
		return;
	}
	const int32 Parent = Nodes[Leaf].Parent;
	const int32 GrandParent = Nodes[Parent].Parent;
	const int32 Sibling = Nodes[Parent].Child1 == Leaf ? Nodes[Parent].Child2 : Nodes[Parent].Child1;
	if (GrandParent == NoLeaf)
	{
		Root = Sibling;
		Nodes[Sibling].Parent = NoLeaf;
		FreeNode(Parent);
		return;
	}
	if (Nodes[GrandParent].Child1 == Parent)
	{
		Nodes[GrandParent].Child1 = Sibling;
	}
	else
	{
		Nodes[GrandParent].Child2 = Sibling;
	}
	Nodes[Sibling].Parent = GrandParent;
	FreeNode(Parent);
	FixUpwards(GrandParent);
}

// Walks from a node to the root, rebalancing and then recomputing height and box from the
// children. Children must be correct before their parent, hence the upward order.
void FCollisionBoundsTree::FixUpwards(int32 Node)
{
	for (int32 Index = Node; Index != NoLeaf;)
	{
		// A rotation may put another node in this place, so the walk goes on from the index
		// returned.
		Index = Balance(Index);
		FNode& Current = Nodes[Index];
		const FNode& Child1 = Nodes[Current.Child1];
		const FNode& Child2 = Nodes[Current.Child2];
		Current.Height = 1 + FMath::Max(Child1.Height, Child2.Height);
		Current.Min = Child1.Min.ComponentMin(Child2.Min);
		Current.Max = Child1.Max.ComponentMax(Child2.Max);
		Index = Current.Parent;
	}
}

// Rotates once when the children's heights differ by more than one, and returns the node now at
// the top. With B at height 1 and C at 3, whose children are 2 and 1, C rises, A keeps B and takes
// the child of height 1, and the subtree drops from height 4 to 3.
int32 FCollisionBoundsTree::Balance(int32 A)
{
	FNode& NodeA = Nodes[A];
	if (NodeA.IsLeaf() || NodeA.Height < 2)
	{
		return A;
	}
	const int32 B = NodeA.Child1;
	const int32 C = NodeA.Child2;
	const int32 Skew = Nodes[C].Height - Nodes[B].Height;
	if (Skew > 1 || Skew < -1)
	{
		// The taller child rises into A's place; A takes the taller of its grandchildren' shorter one.
		const int32 Up = Skew > 1 ? C : B;
		const int32 Other = Skew > 1 ? B : C;
		const int32 F = Nodes[Up].Child1;
		const int32 G = Nodes[Up].Child2;
		Nodes[Up].Child1 = A;
		// The risen node must take A's old parent before the next line overwrites it.
		Nodes[Up].Parent = NodeA.Parent;
		NodeA.Parent = Up;
		if (Nodes[Up].Parent == NoLeaf)
		{
			Root = Up;
		}
		else if (Nodes[Nodes[Up].Parent].Child1 == A)
		{
			Nodes[Nodes[Up].Parent].Child1 = Up;
		}
		else
		{
			Nodes[Nodes[Up].Parent].Child2 = Up;
		}
		const bool bKeepF = Nodes[F].Height > Nodes[G].Height;
		const int32 Kept = bKeepF ? F : G;
		const int32 Given = bKeepF ? G : F;
		Nodes[Up].Child2 = Kept;
		if (Skew > 1)
		{
			NodeA.Child2 = Given;
		}
		else
		{
			NodeA.Child1 = Given;
		}
		Nodes[Given].Parent = A;
		// A is now below the risen node, so its box and height are computed first.
		NodeA.Min = Nodes[Other].Min.ComponentMin(Nodes[Given].Min);
		NodeA.Max = Nodes[Other].Max.ComponentMax(Nodes[Given].Max);
		NodeA.Height = 1 + FMath::Max(Nodes[Other].Height, Nodes[Given].Height);
		Nodes[Up].Min = NodeA.Min.ComponentMin(Nodes[Kept].Min);
		Nodes[Up].Max = NodeA.Max.ComponentMax(Nodes[Kept].Max);
		Nodes[Up].Height = 1 + FMath::Max(NodeA.Height, Nodes[Kept].Height);
		return Up;
	}
	return A;
}

// Appends components whose padded boxes touch the query box, without clearing the array first.
// They are candidates, as padding can let in bounds that do not touch.
void FCollisionBoundsTree::QueryBox(const FBox& Box, TArray<UPrimitiveComponent*>& OutComponents) const
{
	if (Root == NoLeaf)
	{
		return;
	}
	TArray<int32, TInlineAllocator<64>> Stack;
	Stack.Add(Root);
	while (Stack.Num() > 0)
	{
		const FNode& Node = Nodes[Stack.Pop(EAllowShrinking::No)];
		if (Node.Min.X > Box.Max.X || Node.Max.X < Box.Min.X || Node.Min.Y > Box.Max.Y || Node.Max.Y < Box.Min.Y || Node.Min.Z > Box.Max.Z || Node.Max.Z < Box.Min.Z)
		{
			continue;
		}
		if (Node.IsLeaf())
		{
			// A leaf whose component reads back as null is skipped but stays in the tree.
			if (UPrimitiveComponent* Component = Node.Component.Get())
			{
				OutComponents.Add(Component);
			}
			continue;
		}
		Stack.Add(Node.Child1);
		Stack.Add(Node.Child2);
	}
}
