// Breakable: a box-shaped object that a bomb splits into a grid of fragment boxes that fly apart.
#pragma once

#include "platform/effects/FractureGrid.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

#include <memory>
#include <vector>

namespace platform
{
class Fragment;
class Material;

// The box is `size` around `center` in the object's own space (before its scale); a size of zero takes the
// box of the object's BoxVolume, or a unit box when it has none.
//
// Pieces are drawn as boxes with a copy of the original's first material (its renderer's own instance when
// the game has changed it), or in `color` when the original has no renderer. Breaking, or activating, hides
// the original: every renderer on the object and its children, pieces aside, is switched off.
//
// Life: whole → (Initialise: the grid is laid out) → (PrebuildFragments: the pieces exist, switched off) →
// broken. Break does whatever of the earlier steps is still missing, so preparing only moves the cost to an
// earlier frame. The pieces' objects are made ahead anyway, in the breakable's first frame, and kept apart
// from the scene in a pool: building them later only takes them in, one by one, so a piece gets
// the id, the place among the objects and the physics body it would get if it were made at that moment,
// and a run plays the same frames whether or not its pool was there. A plain breakable breaks once and
// completely: the original is hidden and every piece flies. An activated one (Activate) shows its pieces in
// place instead of the original; each break frees only the pieces within reach, and with the connectivity
// check also every held piece no longer joined to the ground (the bottom layer, when anchorBottom) through
// held pieces. It can be broken again.
class Breakable final : public Component
{
public:
    bool IsInitialised() const { return m_Initialised; }
    // Lays out the fracture grid from the box and the grid settings; later calls do nothing.
    void Initialise();
    // Creates the fragment objects now (as switched-off children), so that a break costs little.
    void PrebuildFragments();
    bool HasFragments() const { return !m_Fragments.empty(); }
    // Replaces the original with its pieces, held in place, ready to break piece by piece.
    void Activate(bool connectivityCheck);
    bool IsActivated() const { return m_Activated; }
    bool HasConnectivityCheck() const { return m_ConnectivityCheck; }
    bool IsBroken() const { return m_Broken; }

    // Breaks at a world point: pieces get an impulse away from it of `force` newton seconds, falling off
    // linearly to nothing at `radius` metres from the point (measured to each piece's box); physics applies
    // it at its next step. A broken plain breakable only pushes its loose pieces again. Does nothing while
    // switched off or inactive.
    void Break(Vector3 point, float force, float radius);

    // World distance from a point to the box; 0 inside it.
    float DistanceTo(Vector3 worldPoint) const;
    Vector3 BoxSize() const;
    Vector3 BoxCenter() const;
    const FractureGrid& Grid() const { return m_Grid; }
    // The pieces in cell order; empty until built. Pointers are valid for the call only.
    std::vector<Fragment*> Fragments() const;
    int LooseFragmentCount() const;

    void SetSize(Vector3 size) { m_Size = size; }
    void SetCenter(Vector3 center) { m_Center = center; }
    void SetFragmentGrid(int x, int y, int z);
    void SetCutJitter(float jitter) { m_CutJitter = jitter; }
    void SetFragmentMass(float kilograms) { m_FragmentMass = kilograms; }
    void SetFragmentLifetime(float seconds) { m_FragmentLifetime = seconds; }
    float FragmentRestTime() const { return m_FragmentRestTime; }
    void SetFragmentRestTime(float seconds) { m_FragmentRestTime = seconds; }
    bool FragmentsCollide() const { return m_FragmentsCollide; }
    void SetFragmentsCollide(bool collide) { m_FragmentsCollide = collide; }
    void SetAnchorBottom(bool anchored) { m_AnchorBottom = anchored; }
    void SetColor(Color color) { m_Color = color; }
    // Looks only: freed pieces are drawn at this share of their size, and shrink away over the last half of
    // their lifetime; their bodies, volumes and poses stay as they are.
    float DebrisDrawScale() const { return m_DebrisDrawScale; }
    void SetDebrisDrawScale(float share) { m_DebrisDrawScale = share; }
    float FragmentLifetime() const { return m_FragmentLifetime; }

    // Makes the pool of pieces.
    void Start() override;
    // Pieces made ahead and waiting for the first build; 0 once they are taken in (or were never made).
    int PooledFragmentCount() const { return static_cast<int>(m_Pool.size()); }
    // Bombs find a breakable through the effects system while it is switched on.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAfterDeserialize() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("size", &Breakable::m_Size);
        t.Field("center", &Breakable::m_Center);
        t.Field("fragmentsX", &Breakable::m_FragmentsX);
        t.Field("fragmentsY", &Breakable::m_FragmentsY);
        t.Field("fragmentsZ", &Breakable::m_FragmentsZ);
        t.Field("cutJitter", &Breakable::m_CutJitter);
        t.Field("fragmentMass", &Breakable::m_FragmentMass);
        t.Field("fragmentLifetime", &Breakable::m_FragmentLifetime);
        t.Field("fragmentRestTime", &Breakable::m_FragmentRestTime);
        t.Field("fragmentsCollide", &Breakable::m_FragmentsCollide);
        t.Field("anchorBottom", &Breakable::m_AnchorBottom);
        t.Field("color", &Breakable::m_Color);
        t.Field("debrisDrawScale", &Breakable::m_DebrisDrawScale);
        t.Method("Initialise", &Breakable::Initialise);
        t.Method("PrebuildFragments", &Breakable::PrebuildFragments);
        t.Method("Activate", &Breakable::Activate);
    }

private:
    bool HasStoredBox() const;
    FractureGrid LayOutGrid() const;
    void BuildPool();
    bool PoolFits() const;
    void DropPool();
    void BuildFragments();
    Fragment& MakePiece(SceneObject& piece, int cell);
    std::shared_ptr<Material> PieceMaterial() const;
    bool IsPiece(const SceneObject& object) const;
    void HideOriginal();
    void Free(Fragment& fragment, Vector3 point, float force, float radius);
    void Push(Fragment& fragment, Vector3 point, float force, float radius);
    void DropUnsupported();

    // Stored fields.
    Vector3 m_Size = Vector3::Zero(); // metres, in the object's own space; zero: the BoxVolume's, else 1×1×1
    Vector3 m_Center;                 // metres, offset of the box from the object's origin
    int m_FragmentsX = 3;             // pieces across (x), up (y) and through (z); each at least 1
    int m_FragmentsY = 3;
    int m_FragmentsZ = 1;
    float m_CutJitter = 0.2f;              // inner cuts move by up to this fraction of a piece (0 to 0.45)
    float m_FragmentMass = 1.0f;           // kilograms per piece
    float m_FragmentLifetime = 0.0f;       // seconds a freed piece lasts before it is destroyed; 0 keeps it
    float m_FragmentRestTime = 0.0f;       // seconds a loose piece lies still before it rests; 0: never
    bool m_FragmentsCollide = true;        // false: loose pieces pass through each other (they still land)
    bool m_AnchorBottom = true;            // the bottom layer stands on the ground (the connectivity check)
    Color m_Color{0.6f, 0.6f, 0.6f, 1.0f}; // pieces' colour when the original has no renderer to copy
    float m_DebrisDrawScale = 1.0f;        // of a freed piece's size, as drawn

    // Run-time state.
    FractureGrid m_Grid;
    std::vector<Ref<Fragment>> m_Fragments;
    FractureGrid m_PoolGrid;           // the grid the pool was made for
    std::vector<Ref<Fragment>> m_Pool; // pieces made ahead, out of the scene, in cell order
    bool m_Initialised = false;
    bool m_Activated = false;
    bool m_ConnectivityCheck = false;
    bool m_Broken = false;
};
} // namespace platform
