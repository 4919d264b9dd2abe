// The page of lexova serve: looks up the word of the address (?q=WORD), shows its
// meanings in reading order with their words as links that look them up (so Back,
// Forward and bookmarks work), antonyms, a copy button per word, and for an
// unknown word the suggestions ("Did you mean ..."). With the server's edits on
// (a token in the page's head), words can be added to or deleted from a meaning
// of a chosen text thesaurus.
"use strict";

const token = document.querySelector('meta[name="lexova-token"]').content;
const wordBox = document.getElementById("word");
const answerArea = document.getElementById("answer");
const statusLine = document.getElementById("status");
const thesaurusChoice = document.getElementById("thesaurus");

function element(tag, properties, ...children) {
  const made = document.createElement(tag);
  Object.assign(made, properties || {});
  for (const child of children)
    made.append(child);
  return made;
}

function lookupLink(word, text) {
  return element("a", { href: "?q=" + encodeURIComponent(word) }, text || word);
}

function say(text, isError) {
  statusLine.textContent = text;
  statusLine.className = isError ? "error" : "";
}

// The JSON of an API answer, or an Error with the server's text.
async function ask(path, options) {
  const response = await fetch(path, options);
  const body = await response.json().catch(() => ({ error: "the server's answer is not JSON" }));
  if (!response.ok)
    throw new Error(body.error || "error " + response.status);
  return body;
}

// "happy.adj" -> "happy": the word part of a category name.
function wordOf(categoryName) {
  const stop = categoryName.lastIndexOf(".");
  return stop > 0 ? categoryName.slice(0, stop) : categoryName;
}

async function copyWord(word) {
  try {
    await navigator.clipboard.writeText(word);
  } catch (refused) {
    const scratch = element("textarea", { value: word });
    document.body.append(scratch);
    scratch.select();
    document.execCommand("copy");
    scratch.remove();
  }
  say("Copied " + word);
}

function fileName(path) {
  return path.slice(path.lastIndexOf("/") + 1);
}

function editsOn() {
  return token !== "" && thesaurusChoice.value !== "";
}

async function edit(kind, category, word) {
  const body = JSON.stringify({ thesaurus: thesaurusChoice.value, category: category, word: word });
  try {
    await ask("/api/v1/" + kind, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Lexova-Token": token },
      body: body,
    });
    await showWord(wordBox.value);
    say((kind === "add" ? "Added " : "Deleted ") + word + (kind === "add" ? " to " : " from ") +
        category + " in " + thesaurusChoice.value);
  } catch (failure) {
    say(failure.message, true);
  }
}

function wordItem(word, category) {
  const item = element("li", {}, lookupLink(word));
  const mark = category.marks && category.marks[word];
  if (mark)
    item.append(element("span", { className: "mark" }, "(" + mark + ")"));
  item.append(element("button", { type: "button", textContent: "Copy", ariaLabel: "Copy " + word,
                                   onclick: () => copyWord(word) }));
  if (editsOn())
    item.append(element("button", { type: "button", textContent: "Delete",
                                     ariaLabel: "Delete " + word + " from " + category.display,
                                     onclick: () => edit("delete", category.name, word) }));
  return item;
}

function addForm(category, index) {
  const id = "add-" + index;
  const box = element("input", { id: id, type: "text", autocomplete: "off", spellcheck: false, required: true });
  const form = element("form", { className: "add" },
                       element("label", { htmlFor: id, className: "visually-hidden" },
                               "Word to add to " + category.display),
                       box,
                       element("button", { type: "submit", textContent: "Add",
                                           ariaLabel: "Add the word to " + category.display }));
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    edit("add", category.name, box.value.trim());
  });
  return form;
}

function meaning(category, index) {
  const heading = element("h2", { id: "meaning-" + index }, category.display);
  if (category.thesaurus)
    heading.append(" ", element("span", { className: "tag" }, "[" + fileName(category.thesaurus) + "]"));
  const section = element("section", { className: "meaning" }, heading);
  section.setAttribute("aria-labelledby", heading.id);
  if (category.labels && category.labels.length)
    section.append(element("p", { className: "labels" }, category.labels.join(", ")));
  if (category.gloss)
    section.append(element("p", { className: "gloss" }, category.gloss));
  if (category.examples && category.examples.length)
    section.append(element("ul", { className: "examples" },
                           ...category.examples.map((example) => element("li", {}, example))));
  const words = element("ul", { className: "words" }, ...category.words.map((word) => wordItem(word, category)));
  words.setAttribute("aria-label", "Words of " + category.display);
  section.append(words);
  if (category.antonym)
    section.append(element("p", { className: "antonym" }, "Antonym: ", lookupLink(wordOf(category.antonym))));
  if (editsOn())
    section.append(addForm(category, index));
  return section;
}

async function showSuggestions(word) {
  const found = await ask("/api/v1/suggest?word=" + encodeURIComponent(word));
  if (!found.suggestions.length) {
    answerArea.append(element("p", {}, "No word like it is known."));
    return;
  }
  answerArea.append(element("h2", { id: "did-you-mean" }, "Did you mean …"));
  const list = element("ul", { className: "suggestions" },
                       ...found.suggestions.map((suggestion) => element("li", {}, lookupLink(suggestion))));
  list.setAttribute("aria-labelledby", "did-you-mean");
  answerArea.append(list);
}

async function showWord(word) {
  const answer = await ask("/api/v1/lookup?word=" + encodeURIComponent(word));
  answerArea.replaceChildren();
  document.title = word + " - Lexova thesaurus";
  if (!answer.found_as) {
    say(word + " is not in the thesaurus.");
    await showSuggestions(word);
    return;
  }
  say(answer.found_as === word ? answer.categories.length + " meanings of " + word
                               : word + ": showing " + answer.found_as + " (" + answer.form + ")");
  if (!answer.categories.length && editsOn())
    answerArea.append(addForm({ name: answer.found_as, display: answer.found_as }, 0));
  answer.categories.forEach((category, index) => answerArea.append(meaning(category, index)));
  if (answer.other_forms && answer.other_forms.length) {
    const also = element("p", {}, "Also found: ");
    answer.other_forms.forEach((form, index) => also.append(index ? ", " : "", lookupLink(form)));
    answerArea.append(also);
  }
}

async function offerEdits() {
  if (token === "")
    return;
  const listed = await ask("/api/v1/thesauri");
  const editable = listed.thesauri.filter((thesaurus) => thesaurus.editable);
  if (!editable.length)
    return;
  thesaurusChoice.replaceChildren(element("option", { value: "" }, "(none: no edits)"),
                                  ...editable.map((thesaurus) => element("option", { value: thesaurus.name },
                                                                         thesaurus.name)));
  const remembered = sessionStorage.getItem("lexova-thesaurus");
  if (remembered && editable.some((thesaurus) => thesaurus.name === remembered))
    thesaurusChoice.value = remembered;
  thesaurusChoice.addEventListener("change", () => {
    sessionStorage.setItem("lexova-thesaurus", thesaurusChoice.value);
    if (wordBox.value)
      showWord(wordBox.value).catch((failure) => say(failure.message, true));
  });
  document.getElementById("editing").hidden = false;
}

async function start() {
  const word = new URLSearchParams(location.search).get("q") || "";
  wordBox.value = word;
  wordBox.focus();
  try {
    await offerEdits();
    if (word.trim())
      await showWord(word.trim());
  } catch (failure) {
    say(failure.message, true);
  }
}

start();
