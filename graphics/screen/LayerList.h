// The compositor's list of layers, linked through the layers themselves. It owns only the one-shot ones.
#pragma once

#include "graphics/screen/Layer.h"

namespace foyer {

class LayerList {
 public:
  enum class Order : uint8_t { BottomUp, TopDown };

  size_t Count() const { return count_; }

  void PutOnTop(GraphicsLayer& layer);
  void Adopt(Owned<GraphicsLayer> oneShot);
  void Remove(GraphicsLayer& layer);
  /// Destroys the layer if it is a one-shot layer, and else does what it asks for after a flush.
  static void Retire(GraphicsLayer& layer);
  void Clear();

  /// `visit` may retire the layer that it is given.
  template <typename Visit>
  void ForEachVisible(Order order, Visit visit) {
    for (GraphicsLayer* next = order == Order::BottomUp ? bottom_ : top_; next != nullptr;) {
      GraphicsLayer& layer = *std::exchange(next, order == Order::BottomUp ? next->above_ : next->below_);
      if (layer.Visible) visit(layer);
    }
  }

 private:
  GraphicsLayer* bottom_ = nullptr;
  GraphicsLayer* top_ = nullptr;
  size_t count_ = 0;
};

extern LayerList gLayers;

}  // namespace foyer
