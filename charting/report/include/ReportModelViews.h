#pragma once
// Read-only views of the report model's lists. A view or collection holds
// one model list; its change operations throw CNotSupportedException. An
// iterator takes the element count when it is made: a forward one starts
// before the first element, a backward one after the last. Elements are the
// model's records; callers cast them to the record type of the list.
#include <memory>
#include <vector>

#include "platform/mfc/types.h"

// What a view reads of a model list.
class IModelList {
 public:
  virtual ~IModelList() = default;
  virtual int GetCount() const = 0;
  virtual void* GetAt(int i) const = 0;
};

template <class T>
class ModelListOf : public IModelList {
 public:
  explicit ModelListOf(const std::vector<std::unique_ptr<T>>* list) : list_(list) {}
  int GetCount() const override { return static_cast<int>(list_->size()); }
  void* GetAt(int i) const override { return (*list_)[static_cast<std::size_t>(i)].get(); }

 private:
  const std::vector<std::unique_ptr<T>>* list_;
};

class IModelIterator {
 public:
  virtual ~IModelIterator() = default;
  virtual void* Current() const = 0;
  // MoveNext for a forward iterator, MovePrevious for a backward one.
  virtual BOOL Move() = 0;
  virtual void Reset() = 0;
};

class CModelListIterator : public IModelIterator {
 public:
  CModelListIterator(std::shared_ptr<const IModelList> list, bool forward);
  // Only valid after a successful step.
  void* Current() const override;
  BOOL Move() override { return forward_ ? MoveNext() : MovePrevious(); }
  BOOL MoveNext();
  BOOL MovePrevious();
  void Reset() override;

 private:
  std::shared_ptr<const IModelList> list_;
  int count_;
  int position_;
  bool forward_;
};

class IModelListView {
 public:
  virtual ~IModelListView() = default;
  virtual CModelListIterator* CreateIterator() const = 0;
  virtual CModelListIterator* CreateReverseIterator() const = 0;
  virtual int GetCount() const = 0;
  virtual BOOL IsReadOnly() const = 0;
  virtual void Add(void* element) = 0;
  virtual void RemoveAll() = 0;
  virtual BOOL Contains(const void* element) const = 0;
  virtual void Remove(void* element) = 0;
};

class IModelCollection : public IModelListView {
 public:
  virtual void SetAt(int i, void* element) = 0;
  virtual void* GetAt(int i) const = 0;
  virtual int IndexOf(const void* element) const = 0;
  virtual void InsertAt(int i, void* element) = 0;
  virtual void RemoveAt(int i) = 0;
};

class CModelListView : public IModelListView {
 public:
  explicit CModelListView(std::shared_ptr<const IModelList> list) : list_(std::move(list)) {}
  CModelListIterator* CreateIterator() const override;
  CModelListIterator* CreateReverseIterator() const override;
  int GetCount() const override { return list_->GetCount(); }
  BOOL IsReadOnly() const override { return TRUE; }
  void Add(void* element) override;
  void RemoveAll() override;
  BOOL Contains(const void* element) const override;
  void Remove(void* element) override;

 private:
  std::shared_ptr<const IModelList> list_;
};

class CModelCollection : public IModelCollection {
 public:
  explicit CModelCollection(std::shared_ptr<const IModelList> list) : list_(list), view_(list) {}
  CModelListIterator* CreateIterator() const override { return view_.CreateIterator(); }
  CModelListIterator* CreateReverseIterator() const override { return view_.CreateReverseIterator(); }
  int GetCount() const override { return view_.GetCount(); }
  BOOL IsReadOnly() const override { return view_.IsReadOnly(); }
  void Add(void* element) override { view_.Add(element); }
  void RemoveAll() override { view_.RemoveAll(); }
  BOOL Contains(const void* element) const override { return view_.Contains(element); }
  void Remove(void* element) override { view_.Remove(element); }
  void SetAt(int i, void* element) override;
  // No range check: the caller stays below the count.
  void* GetAt(int i) const override { return list_->GetAt(i); }
  int IndexOf(const void* element) const override;
  void InsertAt(int i, void* element) override;
  void RemoveAt(int i) override;

 private:
  std::shared_ptr<const IModelList> list_;
  CModelListView view_;
};

template <class T>
std::shared_ptr<const IModelList> ListOf(const std::vector<std::unique_ptr<T>>& list) {
  return std::make_shared<ModelListOf<T>>(&list);
}
