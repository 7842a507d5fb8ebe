#include "platform/engine/core/DestroyQueue.h"

#include <algorithm>

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/LifecycleDispatch.h"
#include "platform/engine/time/RoutineScheduler.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

namespace engine {

void DestroyQueue::Queue(Object* obj, float delay, double now) {
  if (auto* t = dynamic_cast<Transform*>(obj)) {
    Debug::LogWarning("Destroying the transform of " + t->name() + " is not allowed; destroy the object instead");
    return;
  }
  if (delay > 0) {
    delayed_.push_back({obj->handle(), now + delay});
    return;
  }
  if (obj->destroyPending_) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    std::vector<GameObject*> sub;
    CollectSubtree(go, false, sub);
    for (GameObject* g : sub) {
      g->destroyPending_ = true;
      for (auto& c : g->components_) c->objectRunning_ = false;
    }
  } else {
    obj->destroyPending_ = true;
  }
  queue_.push_back(obj->handle());
}

void DestroyQueue::Flush(double now) {
  if (!delayed_.empty()) {
    std::vector<Handle> due;
    std::erase_if(delayed_, [&](const Delayed& d) {
      if (d.due > now + 1e-9) return false;
      due.push_back(d.target);
      return true;
    });
    for (Handle h : due)
      if (Object* o = Object::Resolve(h)) Queue(o, 0, now);
  }
  while (!queue_.empty()) {
    std::vector<Handle> batch;
    batch.swap(queue_);
    std::vector<Handle> trees;
    for (Handle h : batch) {
      Object* o = Object::Resolve(h);
      if (!o) continue;
      if (dynamic_cast<GameObject*>(o))
        trees.push_back(h);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponent(c);
      else
        delete o;  // assets are shared pointers and never queued; stray objects are ours
    }
    if (!trees.empty()) DestroyTrees(trees);
  }
  world_.CompactObjects();
}

void DestroyQueue::DestroyNow(Object* obj) {
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    // Already part of a batch being torn down: it goes with that batch.
    if (go->dying_) return;
    DestroyTrees({go->handle()});
    world_.CompactObjects();
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) return;
    if (c->gameObject() && c->gameObject()->dying_) return;
    DestroyComponent(c);
  }
}

void DestroyQueue::DestroyRoots(const std::vector<GameObject*>& roots) {
  std::vector<Handle> hs;
  hs.reserve(roots.size());
  for (GameObject* r : roots) hs.push_back(r->handle());
  DestroyTrees(hs);
  world_.CompactObjects();
}

void DestroyQueue::DestroyComponent(Component* c) {
  GameObject* go = c->gameObject();
  world_.dispatch_.CallDisable(c);
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  if (!Object::Resolve(c->handle())) return;  // its object went in the callback
  world_.routines_.StopAllOf(c);
  world_.dispatch_.Forget(c);
  for (auto& s : world_.systems_) s->OnComponentDestroyed(c);
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      comps.erase(it);
      break;
    }
}

// Depth first, leaving out what another tree of the batch already took.
void DestroyQueue::CollectDying(GameObject* root, std::vector<GameObject*>& out) {
  if (root->dying_) return;
  root->dying_ = true;
  out.push_back(root);
  for (Transform* t : root->transform_->children_) CollectDying(t->gameObject(), out);
}

void DestroyQueue::DestroyTrees(const std::vector<Handle>& roots) {
  // Tree by tree, as if each were destroyed alone: its callbacks run (all
  // OnDisable before any OnDestroy), then references to it read as null
  // before the next tree's callbacks. Unlinking and freeing wait for the end
  // of the batch, so each parent and scene is swept only once.
  LifecycleDispatch& dispatch = world_.dispatch_;
  std::vector<GameObject*> dying;
  std::vector<GameObject*> tree;
  for (Handle h : roots) {
    auto* root = static_cast<GameObject*>(Object::Resolve(h));
    if (!root || root->dying_) continue;
    tree.clear();
    CollectDying(root, tree);
    for (GameObject* g : tree)
      for (size_t i = 0; i < g->components_.size(); ++i) dispatch.CallDisable(g->components_[i].get());
    for (GameObject* g : tree)
      for (size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        if (c->awoken_) {
          c->awoken_ = false;
          c->OnDestroy();
        }
      }
    for (GameObject* g : tree)
      for (auto& c : g->components_) {
        world_.routines_.StopAllOf(c.get());
        dispatch.Forget(c.get());
        for (auto& s : world_.systems_) s->OnComponentDestroyed(c.get());
      }
    for (GameObject* g : tree) {
      for (auto& c : g->components_) c->ReleaseHandle();
      g->ReleaseHandle();
    }
    dying.insert(dying.end(), tree.begin(), tree.end());
  }
  if (dying.empty()) return;

  // Each surviving parent and each scene drops its dying children once.
  std::vector<Transform*> parents;
  std::vector<Scene*> scenes;
  for (GameObject* g : dying) {
    Transform* p = g->transform_->parent_;
    if (p) {
      if (!p->gameObject()->dying_) parents.push_back(p);
    } else if (g->scene_) {
      scenes.push_back(g->scene_);
    }
  }
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  std::sort(scenes.begin(), scenes.end());
  scenes.erase(std::unique(scenes.begin(), scenes.end()), scenes.end());
  for (Transform* p : parents)
    std::erase_if(p->children_, [](Transform* t) { return t->gameObject()->dying_; });
  for (Scene* s : scenes) std::erase_if(s->roots_, [](GameObject* g) { return g->dying_; });

  for (GameObject* g : dying) {
    g->transform_->children_.clear();
    g->transform_->parent_ = nullptr;
    // Anything a callback attached meanwhile leaves the frame lists too.
    for (auto& c : g->components_) {
      world_.routines_.StopAllOf(c.get());
      dispatch.Forget(c.get());
    }
  }
  for (GameObject* g : dying) world_.objects_[g->worldSlot_].reset();
  world_.objectsHaveHoles_ = true;
}

}  // namespace engine
