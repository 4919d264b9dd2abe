// The WordNet importer: one category per synset of WordNet's data files, named by a
// lemma and the word class, with the satellites of a head adjective among its words
// and the synset of an antonym as its antonym.
#pragma once

#include <string>

namespace lexova_import {

// Reads the WordNet database in folder source (data.noun, data.verb, data.adj,
// data.adv and the index files beside them, whose order of synsets gives each
// lemma's senses by frequency) and writes a text thesaurus to outPath. Returns 0 and
// the summary line in message, or 1 and a one-line reason.
int ImportWordNet(const std::string &source, const std::string &outPath, std::string &message);

} // namespace lexova_import
