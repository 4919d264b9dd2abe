;;; emacs_eglot.el --- lexova lsp in Emacs with eglot, headless  -*- lexical-binding: t -*-
;; Run by tests/editor/emacs_eglot.sh: README's eglot set-up as written
;; (LEXOVA_README_SETUP), then a text file with characters beyond ASCII before a
;; word, eglot connected to lexova lsp, the hover that eldoc would show, and a
;; code action chosen and applied. Every step goes to the transcript
;; (LEXOVA_TRANSCRIPT); the exit status is 0 when every check holds.
(require 'eglot)
(require 'cl-lib)

(defvar lexova-transcript nil)
(defvar lexova-failures 0)

(defun lexova-note (line)
  (push line lexova-transcript))

(defun lexova-check (holds what)
  (lexova-note (concat (if holds "ok: " "FAILED: ") what))
  (unless holds (cl-incf lexova-failures)))

(defun lexova-wait (done seconds)
  "Reads the server's output until DONE gives non-nil or SECONDS pass."
  (let ((until (+ (float-time) seconds)))
    (while (and (not (funcall done)) (< (float-time) until))
      (accept-process-output nil 0.05))
    (funcall done)))

(defun lexova-session ()
  (load (getenv "LEXOVA_README_SETUP") nil t)
  (let* ((before "Caf\u00e9 \U0001F600 we are ")
         (file (expand-file-name "notes.txt" (getenv "LEXOVA_FOLDER"))))
    (with-temp-file file (insert before "happy here.\n"))
    (find-file file)
    (lexova-check (eq major-mode 'text-mode) (format "notes.txt is in %s" major-mode))
    (apply #'eglot (eglot--guess-contact))
    (lexova-check (lexova-wait #'eglot-current-server 10) "eglot connected to lexova lsp")
    (goto-char (point-min))
    (search-forward "happ")
    ;; The hover, as eldoc asks for it.
    (let (shown)
      (eglot-hover-eldoc-function (lambda (info &rest _) (setq shown (or info ""))))
      (lexova-wait (lambda () shown) 5)
      (lexova-note (format "hover: %s" (substring (or shown "") 0 (min 60 (length (or shown ""))))))
      (lexova-check (and shown (string-match-p "happy (adj\\.)" shown)) "the hover shows happy's meaning"))
    ;; The code actions at point; the first one chosen as a person would pick it.
    (let* ((chosen nil)
           (completing-read-function
            (lambda (_prompt collection &rest _)
              (setq chosen (car (car collection)))))
           (last-nonmenu-event ?\r))
      (eglot-code-actions (point) nil nil t)
      (lexova-check (and chosen (string-prefix-p "Replace with " chosen))
                    (format "eglot-code-actions offered %s" chosen))
      (when chosen
        (let ((line (buffer-substring-no-properties (line-beginning-position) (line-end-position)))
              ;; The title names the meaning ("[happy (adj.)]") when the offers
              ;; come from several.
              (word (replace-regexp-in-string " \\[.*\\]\\'" "" (substring chosen (length "Replace with ")))))
          (lexova-note (format "buffer: %s" line))
          (lexova-check (string= line (concat before word " here."))
                        "the replacement lands on the word after the emoji"))))
    (eglot-shutdown (eglot-current-server))))

(let ((ok (condition-case problem (progn (lexova-session) t)
            (error (lexova-note (format "error: %S" problem)) nil))))
  (lexova-check ok "the session ran")
  (lexova-note (if (zerop lexova-failures) "all checks hold"
                 (format "%d checks failed" lexova-failures)))
  (with-temp-file (getenv "LEXOVA_TRANSCRIPT")
    (insert (mapconcat #'identity (reverse lexova-transcript) "\n") "\n"))
  (kill-emacs (if (zerop lexova-failures) 0 1)))
