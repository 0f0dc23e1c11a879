/*
 * sdk_container.h - BaseContainer, an id -> value container held by the host.
 *
 * Value semantics: a copy is a new host container with the same values
 * (container_copy). When the host cannot create the container, the object holds no
 * handle: every Set answers FALSE and every Get gives its fallback.
 *
 * A container that holds only one text may keep it on the SDK's side until the host needs
 * it (the rule is KeepText's, below). When the host refuses that text then, the call that
 * needed it fails: the list view's SetItem, the dialog's LoadDialogResource, a Get (its
 * fallback) or a further Set.
 */
#ifndef SDK_CONTAINER_H
#define SDK_CONTAINER_H

#include "sdk_string.h"
#include "sdk_types.h"

class BaseContainer {
public:
    BaseContainer();
    /* A copy of a container the host lends (null gives an empty container). */
    explicit BaseContainer(const R13Container* borrowed);
    BaseContainer(const BaseContainer& other);
    BaseContainer(BaseContainer&& other) noexcept;
    BaseContainer& operator=(const BaseContainer& other);
    BaseContainer& operator=(BaseContainer&& other) noexcept;
    ~BaseContainer();

    /* Sets the value under `id`, replacing what it held. FALSE when there is no host
     * container or the host refuses. */
    Bool SetLong(LONG id, LONG value);
    Bool SetString(LONG id, const String& value);
    /* The same for a text the caller gives up, such as one just made: it is moved, not
     * copied. */
    Bool SetString(LONG id, String&& value)
    {
        // Inline where the text is kept back (KeepText's rule): a list sets one per row.
        if (handle && KeepsText(id) && t_C4DOS && t_C4DOS->container_set_string) {
            text = static_cast<String&&>(value);
            MarkKept(id);
            return TRUE;
        }
        return SetMovedString(id, static_cast<String&&>(value));
    }
    /* The integer with this id, or `fallback` when there is none. */
    LONG GetLong(LONG id, LONG fallback = 0) const;
    /* The text with this id, or `fallback` when there is none. */
    String GetString(LONG id, const String& fallback = String()) const;

    /* The host handle, owned by this object, holding every value set so far; null when the
     * host could not create the container or refused a text kept back for it. */
    R13Container* GetHandle() const;

private:
    friend class SimpleListView;
    Bool SetMovedString(LONG id, String&& value);

    /* The handle for a host call that only reads the values. */
    const R13Container* ReadHandle() const;
    /* Writes a text kept back to the host container; FALSE when the host refused it,
     * and the text stays kept back. */
    Bool Send() const;
    /* Forgets what the SDK knows of the values (the host may change them). */
    void Forget() const;
    /* The text KeepText keeps as the container's only value, and its id in *id; null
     * when the container may hold anything else. */
    const String* OnlyText(LONG* id) const
    {
        if (!handle || !known || !hasText)
            return nullptr;
        *id = textId;
        return &text;
    }
    /* The "only text" rule. A container the SDK made empty, given texts under one id and
     * nothing else, keeps the latest text here, and the host container stays empty: a list
     * view takes the text from here without a host call (the row of a list view, set again
     * for every row), and any other use (a Get, another value, a copy, GetHandle) writes it
     * to the host first. FALSE when the container may hold other values, and the text
     * must go to the host. */
    template <class Text>
    Bool KeepText(LONG id, Text&& value);
    /* Whether a text set under `id` may be kept back (the rule above), and the marks of
     * one kept: the text the caller just put in `text`. */
    Bool KeepsText(LONG id) const { return known && (!hasText || textId == id); }
    void MarkKept(LONG id)
    {
        textId = id;
        hasText = TRUE;
        unsent = TRUE;
    }

    R13Container* handle;
    /* What the SDK knows of the host container's values. `known`: they are none, or
     * only `text` under `textId` when `hasText`. `unsent`: that text is not yet in the
     * host container. */
    mutable String text;
    mutable LONG textId;
    mutable Bool known;
    mutable Bool hasText;
    mutable Bool unsent;
};

#endif
